/*
 * Plays a recorded trail back as an opponent. Make loads the trail and checks it against the
 * stage; PreDrive then adds one step to the car's own clock and moves the ghost to that time, and
 * the queries read the pose it left. The maker table for the race engine is also filled here.
 */
#include "Zevi/vxCSeqCarGhost.h"

#include "Zevi/vxCElapse.h"

#include <algorithm>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;  // display units per mm

void Store(float* out, geo::CVector3 const& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

std::unique_ptr<CSeqCar> CSeqCarGhost::Make(SSeqCarArgs const& args, ESeqTargetLoad* load) {
    STireDimension const tires(args.CarType);
    auto car = std::make_unique<CSeqCarGhost>();
    SGhostSettingSet const set = CGhostSetting::GetSettingPt(args.CarType.eCarId, tires, 0.0f);
    // Invalid tires short-circuit the test, so the trail is not loaded for them.
    if (tires.IsInvalid() || !car->m_ghost.Init(args.nVehicleId, set, args.sTrail.c_str())) {
        *load = ESeqTargetLoad_Failed;
        return nullptr;
    }
    if (!car->m_ghost.Trail().StageIsValid(args.eStage)) {
        car->m_ghost.End();
        *load = ESeqTargetLoad_CourseMismatch;
        return nullptr;
    }
    car->m_body = set.body;
    car->m_ghost.SetFirst(0.0f);
    // With both positions equal, a hit query before the first PreDrive reports zero motion.
    car->m_vPrevPos = car->m_ghost.Position();
    *load = ESeqTargetLoad_Ok;
    return car;
}

void CSeqCarGhost::PreDrive() {
    m_vPrevPos = m_ghost.Position();
    m_fTime += CElapse::fdT;
    m_ghost.Drive(m_fTime);
}

bool CSeqCarGhost::GetBranchSeed(int32_t* seed) const {
    *seed = static_cast<int32_t>(m_ghost.Trail().nBranchSeed);
    return true;
}

float CSeqCarGhost::GetOdo() const {
    return m_ghost.Tracker().fOdo;
}

void CSeqCarGhost::GetInfoCarDisp(SInfoCarDisp* out) const {
    m_ghost.GetInfoCarDisp(out);
}

void CSeqCarGhost::GetInfoCarEffect(SInfoCarEffect* out) const {
    m_ghost.GetInfoCarEffect(out);
}

void CSeqCarGhost::GetInfoCarHit(SInfoCarHit* out) const {
    geo::CMatrix const& att = m_ghost.Attitude();
    geo::CVector3 const& pos = m_ghost.Position();
    float const halfF = m_body.fTrackF * 0.5f;
    float const halfR = m_body.fTrackR * 0.5f;
    geo::CVector3 const corners[4] = {{-halfF, 0.0f, m_body.fAxleF},
                                      {halfF, 0.0f, m_body.fAxleF},
                                      {halfR, 0.0f, -m_body.fAxleR},
                                      {-halfR, 0.0f, -m_body.fAxleR}};
    *out = SInfoCarHit();
    out->nOutline = 4;
    for (int i = 0; i < 4; ++i) {
        geo::CVector3 p = pos + att.GetMul(corners[i]);
        p.y = 0.0f;
        Store(out->vOutline[i], p * DISPLAY);
    }
    // Motion is the last step's displacement over its duration, projected on the car's axes: with
    // fInvdT at 60, 500 mm straight ahead gives 30000 mm/s, stored as 300 in the third component.
    geo::CVector3 const vel = (pos - m_vPrevPos) * CElapse::fInvdT;
    geo::CVector3 const local(vel.Dot(att.Row(0)), vel.Dot(att.Row(1)), vel.Dot(att.Row(2)));
    Store(out->vMotion, local * DISPLAY);
}

void CSeqCarGhost::End() {
    m_ghost.End();
}

SSeqMakers GetSeqMakers_Build() {
    SSeqMakers makers;
    // The other makers keep their null default, so CPU-rival and linked slots stay empty and no
    // link is built.
    makers.pMakeTarget = &CSeqCarGhost::Make;
    return makers;
}

}  // namespace vx
