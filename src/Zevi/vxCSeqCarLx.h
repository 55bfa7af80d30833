#pragma once

#include "Zevi/vxCLxRival.h"
#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxCSettingLxRival.h"

#include <memory>

namespace vx {

// A car another cabinet drives, as the race steps it: the player car of a linked cabinet or a
// target car that cabinet drives. Each step it takes its record from that cabinet's packet as the
// race link holds it; until the cabinet's first packet has arrived the car is not shown and
// takes no part in collisions.
class CSeqCarLx : public CSeqCar {
public:
    CSeqCarLx() = default;
    CSeqCarLx(CSeqCarLx const&) = delete;  // the car keeps pointers into its setting set
    CSeqCarLx& operator=(CSeqCarLx const&) = delete;

    // The car of the linked cabinet args.nPcbId.
    static std::unique_ptr<CSeqCar> MakeRival(SSeqCarArgs const& args);
    // Linked target args.nIndex, driven by the linked cabinet args.nPcbId.
    static std::unique_ptr<CSeqCar> MakeTarget(SSeqCarArgs const& args);

    void PreDrive() override;
    void PrepHit() override { m_car.PrepHit(); }
    CHit* GetHitToRegist() override { return m_car.IsReceived() ? &m_car.Hit : nullptr; }
    void PostDrive() override { m_car.PostDrive(); }
    void PrepBand() override { m_car.PrepBand(); }
    CBand* GetBand() override { return &m_car.Band; }
    float GetOdo() const override { return m_car.GetOdo(); }
    bool IsValid() const override { return m_car.IsReceived(); }
    void GetInfoCarDisp(SInfoCarDisp* out) const override { m_car.GetInfoCarDisp(out); }
    void GetInfoCarEffect(SInfoCarEffect* out) const override { m_car.GetInfoCarEffect(out); }
    void GetInfoCarHit(SInfoCarHit* out) const override { m_car.GetInfoCarHit(out); }
    void End() override { m_car.End(); }

    CLxRival const& Car() const { return m_car; }

private:
    static std::unique_ptr<CSeqCarLx> Make(SSeqCarArgs const& args, bool target);
    // This step's record from the race link; null while the driving cabinet's packet has not
    // arrived.
    SLxPacketRival const* Record() const;

    CLxRivalSetting m_setting;
    CLxRival m_car;
    bool m_bTarget = false;
    int m_nIndex = 0;   // linked targets: the index among the link's target records
    int m_nPcbId = 0;   // the driving cabinet
};

}  // namespace vx
