/*
 * Steps a car from records sent by another cabinet. PreDrive fetches the current one through
 * Record and passes it to the wrapped car, or skips that car's step when there is none.
 */
#include "Zevi/vxCSeqCarLx.h"

#include "Zevi/vxCLinx.h"

namespace vx {

std::unique_ptr<CSeqCarLx> CSeqCarLx::Make(SSeqCarArgs const& args, bool target) {
    auto car = std::make_unique<CSeqCarLx>();
    SLxRivalSettingSet const* const set =
        car->m_setting.GetSettingPt(args.CarType.eCarId, STireDimension(args.CarType));
    if (set == nullptr) return nullptr;
    car->m_car.Init(static_cast<int16_t>(args.nGrid), *set, args.bBurnOut);
    car->m_car.SetFirst();
    car->m_bTarget = target;
    car->m_nIndex = args.nIndex;
    car->m_nPcbId = args.nPcbId;
    return car;
}

std::unique_ptr<CSeqCar> CSeqCarLx::MakeRival(SSeqCarArgs const& args) {
    return Make(args, false);
}

std::unique_ptr<CSeqCar> CSeqCarLx::MakeTarget(SSeqCarArgs const& args) {
    return Make(args, true);
}

// Finds the driving cabinet by id; its own car comes from its packet, a target from the link's
// table by m_nIndex. An id that is not linked also gives null.
SLxPacketRival const* CSeqCarLx::Record() const {
    for (int i = 0; i < CLinx::GetLxNum(); ++i) {
        CLxPcb const& peer = CLinx::GetPcb(i);
        if (peer.nPcbId != m_nPcbId) continue;
        if (!peer.HasReceived()) return nullptr;
        return m_bTarget ? CLinx::GetLxPacketTarget(m_nIndex) : &peer.GetRecv().Self;
    }
    return nullptr;
}

void CSeqCarLx::PreDrive() {
    if (SLxPacketRival const* record = Record()) m_car.PreDrive(*record);
}

}  // namespace vx
