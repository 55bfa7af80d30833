#pragma once

#include "Zevi/vxCRivalAI.h"
#include "Zevi/vxCRivalCar.h"
#include "Zevi/vxCSeqCar.h"
#include "Zevi/vxCSettingRival.h"

#include <memory>

namespace vx {

// A CPU rival standing in for a target without a trail: its AI decides, its car drives. The AI
// looks at every CPU rival of the race, so the rivals alive are kept in one table by their
// own-target index.
class CSeqCarRival : public CSeqCar {
public:
    static constexpr int SLOTS = 7;

    CSeqCarRival() = default;
    CSeqCarRival(CSeqCarRival const&) = delete;  // the car and the AI keep pointers into the set
    CSeqCarRival& operator=(CSeqCarRival const&) = delete;
    ~CSeqCarRival() override;

    // Null when the car's tyre dimensions are invalid, the index is outside 0..6 or already held.
    // The car is placed on its grid slot and stepped once without input.
    static std::unique_ptr<CSeqCar> Make(SSeqCarArgs const& args);

    void Drive(CMachine const& player) override;
    void Rolling(float lateral, float startSpeed) override;
    void PreDrive() override { m_car.PreDrive(m_ai.io); }
    void PrepHit() override { m_car.PrepHit(); }
    // Only while the AI lets the rival touch other cars.
    CHit* GetHitToRegist() override;
    void HitReaction() override { m_car.HitReaction(); }
    void WallReaction() override { m_car.WallReaction(); }
    void PostDrive() override { m_car.PostDrive(); }
    void PrepBand() override { m_car.PrepBand(); }
    CBand* GetBand() override { return &m_car.band; }
    float GetOdo() const override { return m_car.slit.fOdo; }
    bool GetLxPacket(SLxPacketRival* out) const override {
        m_car.GetLxPacket(out);
        return true;
    }
    void GetInfoCarDisp(SInfoCarDisp* out) const override { m_car.GetInfoCarDisp(out); }
    void GetInfoCarEffect(SInfoCarEffect* out) const override { m_car.GetInfoCarEffect(out); }
    void GetInfoCarHit(SInfoCarHit* out) const override { m_car.GetInfoCarHit(out); }
    void End() override;

    CRivalCar const& Car() const { return m_car; }
    CRivalAI const& AI() const { return m_ai; }

private:
    CRivalSetting m_setting;
    CRivalAI m_ai;
    CRivalCar m_car;
    int m_nIndex = -1;

    // The cars of the CPU rivals alive, by own-target index (race thread).
    static CRivalCar* sm_pCarAry[SLOTS];
};

}  // namespace vx
