#pragma once

#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxCTarget.h"

#include <memory>

namespace vx {

// A target car of the race: another player's trail replayed by CTarget, taking part in
// collisions and the rubber band.
class CSeqCarTarget : public CSeqCar {
public:
    // Null, with *load saying why, when the car's tyre dimensions are invalid, the trail cannot
    // be loaded or it was recorded on another course.
    static std::unique_ptr<CSeqCar> Make(SSeqCarArgs const& args, ESeqTargetLoad* load);

    void PreDrive() override { m_car.PreDrive(); }
    void PrepHit() override { m_car.PrepHit(); }
    CHit* GetHitToRegist() override { return &m_car.Collision; }
    void HitReaction() override { m_car.HitReaction(); }
    void WallReaction() override { m_car.WallReaction(); }
    void PostDrive() override { m_car.PostDrive(); }
    void PrepBand() override { m_car.PrepBand(); }
    CBand* GetBand() override { return &m_car.Band; }
    bool GetBranchSeed(int32_t* seed) const override;
    float GetOdo() const override { return m_car.SlitCar.fOdo; }
    bool GetLxPacket(SLxPacketRival* out) const override;
    void GetInfoCarDisp(SInfoCarDisp* out) const override { m_car.GetInfoCarDisp(out); }
    void GetInfoCarEffect(SInfoCarEffect* out) const override { m_car.GetInfoCarEffect(out); }
    void GetInfoCarHit(SInfoCarHit* out) const override { m_car.GetInfoCarHit(out); }
    void End() override { m_car.End(); }

    CTarget const& Car() const { return m_car; }

private:
    CTarget m_car;
};

}  // namespace vx
