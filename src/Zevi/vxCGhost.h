#pragma once

#include "Geo/geoCAngle.h"
#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "Wraps/vxCSoundSE.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/vxCBody.h"
#include "Zevi/vxCSampler.h"
#include "Zevi/vxCSlit.h"
#include "Zevi/vxCTouch.h"
#include "Zevi/vxSBodyData.h"
#include "Zevi/vxSTireDimension.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

// What a replayed car needs of its car: the wheel geometry and the height it floats above the
// trail (mm).
struct SGhostSettingSet {
    int32_t nCarId = 0;
    SBodyData body{};
    float fHeight = 0.0f;  // mm, also added to the body's hub height
};

class CGhostSetting {
public:
    static SGhostSettingSet GetSettingPt(enGameCarId car, STireDimension const& tires, float height);
};

// A car that replays a trail without physics: each step it is placed on the course at the trail's
// sample for the given time, and its wheel spin, drift angle and engine sound follow the motion.
class CGhost {
public:
    CGhost() = default;
    CGhost(CGhost const&) = delete;  // the tracker keeps a pointer to the area processor
    CGhost& operator=(CGhost const&) = delete;

    // Loads the trail; false when it cannot be loaded or holds too few samples to replay.
    bool Init(int vehicleId, SGhostSettingSet const& set, char const* trailPath);
    int SetFirst(float time);
    void Drive(float time);
    void End();

    void GetInfoCarDisp(SInfoCarDisp* out) const;
    int GetInfoCarEffect(SInfoCarEffect* out) const;
    // View 0 looks from behind and above the car, any other from its roof.
    void GetInfoCarCamera(SInfoCarCamera* out, int view) const;

    CSampler const& Trail() const { return m_trail; }
    CSlit const& Tracker() const { return m_slit; }
    geo::CVector3 const& Position() const { return m_vPos; }
    geo::CMatrix const& Attitude() const { return m_mAtt; }
    geo::CAngle DriftAngle() const { return m_aDrift; }
    geo::CAngle WheelSpin() const { return m_aSpin; }

private:
    void StepTrackerTo(float time);

    CSampler m_trail;
    int32_t m_nVehicleId = 0;
    int32_t m_nCarId = 0;
    float m_fTime = 0.0f;       // s, trail time
    float m_fPrevTime = 0.0f;   // s
    CAreaProcessorStraight m_proc;
    CSlit m_slit;
    geo::CVector3 m_vPos;       // mm
    geo::CVector3 m_vPrevPos;   // mm
    geo::CMatrix m_mAtt;
    geo::CAngle m_aDrift;
    SBodyData m_body{};
    float m_fHeight = 0.0f;     // mm, lift along the car's up axis
    CBodyBasic m_basic;
    CTouch m_touch;
    geo::CAngle m_aSpin;
    CRivalSE m_se;
};

}  // namespace vx
