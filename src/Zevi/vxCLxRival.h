#pragma once

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector3.h"
#include "Zevi/vxCBand.h"
#include "Zevi/vxCHit.h"
#include "Zevi/vxCSettingLxRival.h"
#include "Zevi/vxSLxPacket.h"
#include "Zevi/vxSSampleInfo.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

namespace vx {

// A car that another cabinet drives: the player car of a linked cabinet, or a target car or CPU
// rival that a linked cabinet drives for the whole link. It has no physics of its own: every step
// it takes its record from the peer's held packet, which the race link has already moved to the
// present, and turns it into a pose, a collision box for the local cars to hit, a rubber-band
// odometer and the display, effect and hit records.
class CLxRival {
public:
    // Where and how loud the car sounds: its position (mm), a gain (always 1) and its engine value.
    struct SSound {
        geo::CVector3 vPos;
        float fGain = 1.0f;
        float fValue = 0.0f;
    };

    // The setting set must outlive the car: the collision box and the band read it.
    void Init(int16_t gridSlot, SLxRivalSettingSet const& set, bool burnOutShown);
    void SetFirst();
    // The car's record for this step (copied).
    void PreDrive(SLxPacketRival const& record);
    void PrepHit();
    void PostDrive();
    void PrepBand();
    void End() {}

    // A car that has not received a record yet shows nothing: the records are cleared (not
    // visible, no outline).
    void GetInfoCarDisp(SInfoCarDisp* disp) const;
    void GetInfoCarEffect(SInfoCarEffect* effect) const;
    void GetInfoCarHit(SInfoCarHit* hit) const;
    SSampleInfo091028 GetSampleInfo() const;

    bool IsReceived() const { return bReceived; }
    // The course odometer the race's time keeper takes for the car (0 until received).
    float GetOdo() const { return bReceived ? Record.fOdo : 0.0f; }
    SLxPacketRival const& GetRecord() const { return Record; }
    geo::CMatrix const& GetPose() const { return mPose; }
    SSound const& GetSound() const { return Sound; }

    int16_t nGridSlot = 0;
    int32_t nKind = 0;
    bool bBurnOutShown = false;
    SEnvData Env{};                   // the setting set's four step words
    SBodyData const* pGeometry = nullptr;
    CHit Hit;
    CBand Band;

private:
    // The car-local rotation of wheel i and its position (mm) for the wheel's stroke.
    void WheelLocal(int i, geo::CMatrix* rotation, geo::CVector3* position) const;

    bool bReceived = false;
    SSound Sound;
    SLxPacketRival Record;
    geo::CMatrix mPose;               // body rotation from the record, no translation
};

}  // namespace vx
