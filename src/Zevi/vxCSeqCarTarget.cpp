/*
 * Builds an opponent driven from a recorded trail and hands the race its branch seed and link
 * packet. Make reports the outcome through *load on every path, with a null car on failure.
 */
#include "Zevi/vxCSeqCarTarget.h"

#include "Zevi/vxCSettingTarget.h"

namespace vx {

std::unique_ptr<CSeqCar> CSeqCarTarget::Make(SSeqCarArgs const& args, ESeqTargetLoad* load) {
    CTargetSetting setting;
    STargetSettingSet* const set = setting.GetSettingPt(args.CarType.eCarId, STireDimension(args.CarType));
    if (set == nullptr) {
        *load = ESeqTargetLoad_Failed;
        return nullptr;
    }
    // Written before Init, since a later change would not reach the car's copy.
    set->band = args.Band;
    auto car = std::make_unique<CSeqCarTarget>();
    // The car copies the set: the setting object may go with this call.
    if (!car->m_car.Init(args.nGrid, *set, args.sTrail.c_str(), args.fOdo, args.fLat, args.fStartOfs,
                         args.bBurnOut)) {
        *load = ESeqTargetLoad_Failed;
        return nullptr;
    }
    // The check needs the trail that Init loaded, so a mismatch has to End the car before dropping
    // it.
    if (!car->m_car.Sampler.StageIsValid(args.eStage)) {
        car->m_car.End();
        *load = ESeqTargetLoad_CourseMismatch;
        return nullptr;
    }
    car->m_car.SetFirst();
    *load = ESeqTargetLoad_Ok;
    return car;
}

bool CSeqCarTarget::GetBranchSeed(int32_t* seed) const {
    *seed = static_cast<int32_t>(m_car.Sampler.nBranchSeed);
    return true;
}

bool CSeqCarTarget::GetLxPacket(SLxPacketRival* out) const {
    m_car.GetLxPacket(out);
    return true;
}

}  // namespace vx
