/*
 * Couples a CPU driver to its car and lists the live rivals in a shared table. Make claims the
 * slot of its index and the destructor frees it, so a rival must be destroyed before another can
 * take the same index.
 */
#include "Zevi/vxCSeqCarRival.h"

namespace vx {

CRivalCar* CSeqCarRival::sm_pCarAry[SLOTS] = {};

std::unique_ptr<CSeqCar> CSeqCarRival::Make(SSeqCarArgs const& args) {
    if (args.nIndex < 0 || args.nIndex >= SLOTS || sm_pCarAry[args.nIndex] != nullptr || args.pProc == nullptr) {
        return nullptr;
    }
    auto rival = std::make_unique<CSeqCarRival>();
    SRivalSettingSet* const set =
        rival->m_setting.GetSettingPt(args.eStage, args.fGoalOdo, args.CarType.eCarId, STireDimension(args.CarType), 2, 2);
    if (set == nullptr) return nullptr;
    set->band = args.Band;
    rival->m_ai.Init(*set);
    rival->m_car.Init(args.nGrid, *set, *args.pProc);
    rival->m_car.SetFirst(args.pArea, args.fOdo, args.fLat, args.fStartSpeed);
    rival->m_car.PreDrive(SRivalIO());
    rival->m_car.PostDrive();
    rival->m_nIndex = args.nIndex;
    // Registered last, so a failed Make leaves no pointer behind; moving the unique_ptr does not
    // move the car.
    sm_pCarAry[args.nIndex] = &rival->m_car;
    return rival;
}

CSeqCarRival::~CSeqCarRival() {
    // An object that Make gave up on still has index -1 and touches no slot.
    if (m_nIndex >= 0 && sm_pCarAry[m_nIndex] == &m_car) sm_pCarAry[m_nIndex] = nullptr;
}

void CSeqCarRival::Drive(CMachine const& player) {
    m_ai.Drive(&m_car, &player, sm_pCarAry, SLOTS);
}

void CSeqCarRival::Rolling(float lateral, float startSpeed) {
    m_ai.Rolling(&m_car, lateral, startSpeed);
}

CHit* CSeqCarRival::GetHitToRegist() {
    return m_ai.HitIsEnable() ? &m_car.hit : nullptr;
}

void CSeqCarRival::End() {
    m_car.End();
    m_ai.End();
}

}  // namespace vx
