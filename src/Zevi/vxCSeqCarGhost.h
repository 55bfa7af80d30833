#pragma once

#include "Geo/geoCVector3.h"
#include "Zevi/vxCGhost.h"
#include "Zevi/vxCSeqCar.h"

#include <memory>

namespace vx {

// A target that replays its trail as recorded (CGhost): it is placed on the course at the trail's
// sample for the race time, without physics, so it neither collides nor runs a rubber band.
class CSeqCarGhost : public CSeqCar {
public:
    // Null, with *load saying why, when the trail cannot be loaded, the car's wheel geometry is
    // invalid, or the trail was recorded on another course.
    static std::unique_ptr<CSeqCar> Make(SSeqCarArgs const& args, ESeqTargetLoad* load);

    void PreDrive() override;
    bool GetBranchSeed(int32_t* seed) const override;
    float GetOdo() const override;
    void GetInfoCarDisp(SInfoCarDisp* out) const override;
    void GetInfoCarEffect(SInfoCarEffect* out) const override;
    // The rectangle of the wheels' contact points, and the motion of the last step in the car's
    // own frame.
    void GetInfoCarHit(SInfoCarHit* out) const override;
    void End() override;

private:
    CGhost m_ghost;
    SBodyData m_body{};
    float m_fTime = 0.0f;       // s of trail time: race steps since the count-down began
    geo::CVector3 m_vPrevPos;   // mm, position before the last step
};

}  // namespace vx
