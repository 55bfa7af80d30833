/*
 * Replays a recorded trail as a moving car. Init loads the trail and ties the course tracker to
 * its areas, SetFirst puts the tracker on the first sample, and each Drive then moves it to the
 * sample for the given time. Position and attitude come from tracker and sample, while drift and
 * wheel spin come from the distance moved since the previous step. The getters only read what the
 * last Drive left, so the order is Init, SetFirst, Drive, then the getters.
 */
#include "Zevi/vxCGhost.h"

#include "Geo/geoCEuler.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCSettingCommon.h"
#include "Zevi/vxCarRecords.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

constexpr float RAD_TO_UNITS = 10430.378f;  // angle units per radian
constexpr float TRACK_STEP = 0.075f;        // s, longest tracker step on a jump in time

}  // namespace

SGhostSettingSet CGhostSetting::GetSettingPt(enGameCarId car, STireDimension const& tires, float height) {
    SGhostSettingSet set;
    set.nCarId = car;
    // The front tyre's radius serves for both axles and for the hub height.
    float const radius = tires.vFront.y;
    // vFront.x is doubled because it is measured from the car's centre line, so the full track is
    // twice as wide.
    set.body.fTrackF = tires.vFront.x * 2.0f;
    set.body.fTrackR = tires.vRear.x * 2.0f;
    set.body.fAxleF = tires.vFront.z;
    set.body.fAxleR = -tires.vRear.z;
    set.body.fHubHeight = radius + height;
    set.body.fRadiusF = radius;
    set.body.fRadiusR = radius;
    set.body.nSpork = std::max(1, tires.nSpork);
    set.fHeight = height;
    return set;
}

bool CGhost::Init(int vehicleId, SGhostSettingSet const& set, char const* trailPath) {
    m_trail = CSampler();  // frees the old trail and restores the recording defaults
    m_trail.SetFileName(trailPath);
    m_nVehicleId = vehicleId;
    m_nCarId = set.nCarId;
    m_body = set.body;
    m_fHeight = set.fHeight;
    if (!m_trail.Load()) return false;
    // Playback interpolates between two samples and tracks the course through the trail's areas.
    if (m_trail.nSampleNum < 2 || m_trail.nAreaNum < 1 || m_trail.pAreaPtAry.empty() ||
        m_trail.pAreaPtAry[0] == nullptr) {
        std::fprintf(stderr, "ghost %d: trail %s has nothing to replay\n", vehicleId,
                     trailPath != nullptr ? trailPath : "");
        End();
        return false;
    }
    m_proc.Init(m_trail.pAreaPtAry.data());
    m_slit.Init(m_proc);
    m_basic.Init(m_body, hardSus.spring.fBottom, hardSus.spring.fTop, m_body.fRadiusF);
    m_touch.Init();
    m_se.Init(m_trail.GetMaxSpeed(), 8900.0f, 0.35f);
    m_se.SetFirst(m_trail.pSampleAry[0].Speed);
    return true;
}

int CGhost::SetFirst(float time) {
    SSampleInfo091028 const& first = m_trail.pSampleAry[0];
    float base = 0.0f;
    SAreaData const* const area = m_trail.FindArea(first.nAreaId, &base);
    // The tracker needs a starting area before Drive, which only moves it on from where it stands.
    // The odometer is passed as the distance into the area plus the area's base.
    m_slit.SetFirst(area, first.Odo - base, base, first.fPX);
    m_fTime = 0.0f;
    m_fPrevTime = 0.0f;
    Drive(time);
    m_vPrevPos = m_vPos;
    m_basic.SetFirst(m_mAtt, m_vPos);
    m_touch.SetFirst(m_mAtt, geo::CVector3(m_slit.vPos.x, m_slit.fY, m_slit.vPos.z));
    m_touch.SetPlain(m_mAtt, m_vPos, m_body, m_slit);
    // Drive has just rolled the wheels by the jump from the old position to the start, so the spin
    // is reset after it.
    m_aSpin = geo::CAngle();
    return 0;
}

void CGhost::StepTrackerTo(float time) {
    // Beyond the trail's ends every sample is the same: only the stretch it covers is stepped, by
    // a counted number of steps, so that a jump of any size (or a time that is not a number) ends.
    float const end = static_cast<float>(std::max(m_trail.nSampleNum - 1, 0)) * m_trail.fSampleSec;
    float const from = std::clamp(m_fPrevTime, 0.0f, end);
    float const to = std::clamp(time, 0.0f, end);
    float const span = to - from;
    // Written as a negation so that a span that is not a number also returns here.
    if (!(std::fabs(span) > TRACK_STEP)) return;
    float const step = span > 0.0f ? TRACK_STEP : -TRACK_STEP;
    // Drive makes the last move itself, hence the minus one. A span of 0.2 s gives ceil(2.67) - 1
    // = 2 steps, at 0.075 and 0.15 s, and Drive covers the remaining 0.05 s.
    long const count = static_cast<long>(std::ceil(std::fabs(span) / TRACK_STEP)) - 1;
    for (long k = 1; k <= count; ++k) {
        SSampleInfo091028 const at = m_trail.GetSample(from + step * static_cast<float>(k));
        m_slit.Consist(at.Odo, at.fPX);
    }
}

void CGhost::Drive(float time) {
    m_fPrevTime = m_fTime;
    m_fTime = time;
    StepTrackerTo(time);
    SSampleInfo091028 const at = m_trail.GetSample(time);
    m_slit.Consist(at.Odo, at.fPX);

    m_vPrevPos = m_vPos;
    // The sample's H is added straight up from the course surface; m_fHeight is added below along
    // the car's own up axis, so it tilts with the car.
    m_vPos = geo::CVector3(m_slit.vPos.x, m_slit.fY + at.H, m_slit.vPos.z);
    m_mAtt = geo::CMatrix();
    m_mAtt.Set(at.rot, geo::CVector3());
    m_vPos = m_vPos + m_mAtt.Row(1) * m_fHeight;

    geo::CVector3 const d = m_vPos - m_vPrevPos;
    float const len = d.Length();
    if (len > 0.0f) {
        // Fades the drift in over the first 3 km/h, because the direction of a tiny move says
        // little. At 60 steps per second that is about 13.9 mm per step.
        float const fade = UnivWedge(len, 0.0f, 3.0f * CElapse::fdT * 277.77777f, 0.0f, 1.0f);
        // Rounding can push the quotient just past 1, where asin has no result, hence the clamp.
        float const side = std::clamp(d.Dot(m_mAtt.Row(0)) / len * fade, -1.0f, 1.0f);
        m_aDrift = geo::CAngle::Wrap(static_cast<int32_t>(std::asin(side) * RAD_TO_UNITS));
    } else {
        m_aDrift = geo::CAngle();
    }
    // Distance over radius is the roll in radians: 300 mm on a 300 mm wheel adds 10430 units. The
    // length has no sign, so the wheels also roll forward when trail time runs backwards.
    m_aSpin = geo::CAngle::Wrap(m_aSpin.Units() +
                                static_cast<int32_t>(len * RAD_TO_UNITS / m_body.fRadiusF));

    m_touch.SetPlain(m_mAtt, m_vPos, m_body, m_slit);
    m_basic.PreDrive_Basic(m_mAtt, m_vPos);
    CPlain ground;
    ground.vNormal = m_touch.vNormal;
    ground.vPoint = m_touch.vCentre;
    m_basic.PostDrive_Basic(ground);
    m_basic.DriveWheel(geo::CAngle(), m_aSpin, m_aSpin);
    m_se.Drive(geo::CVector3(), at.Speed);
}

// Drops the samples and areas. SetFirst reads sample 0, so Init must succeed again before the next
// start.
void CGhost::End() {
    m_trail.pFileName.clear();
    m_trail.pSampleAry.clear();
    m_trail.nSampleMax = 0;
    m_trail.nSampleNum = 0;
    m_trail.pAreaPtAry.clear();
    m_trail.nAreaNum = 0;
}

void CGhost::GetInfoCarDisp(SInfoCarDisp* out) const {
    out->bVisible = 1;
    SetDispBody(out, m_mAtt, m_basic.vPos);
    SetDispWheels(out, m_basic);
    out->bBrakeLamp = 0;
    out->bLamp2 = 0;
    out->bHeadLight = 1;
}

int CGhost::GetInfoCarEffect(SInfoCarEffect* out) const {
    *out = SInfoCarEffect();
    // One unit is 360/65536 degrees, so 8192 units make 45 degrees.
    float const degrees = static_cast<float>(m_aDrift.Units()) * 0.005493164f;
    float const smoke = UnivWedge(degrees, 8.0f, 22.0f, 0.0f, 0.75f);
    out->fSmoke[2] = smoke;
    out->fSmoke[3] = smoke;
    return 0;
}

void CGhost::GetInfoCarCamera(SInfoCarCamera* out, int view) const {
    constexpr float DEG2RAD = 0.017453292f;
    geo::CVector3 eye;
    float fovDegrees = 0.0f;
    if (view == 0) {
        // The offset is turned by the car's attitude, so the camera swings and tilts with the car.
        eye = m_vPos + m_mAtt.GetMul(geo::CVector3(0.0f, 1800.3f, 5000.0f));
        fovDegrees = 73.0f;
    } else {
        eye = m_vPos + m_mAtt.Row(1) * 800.0f;
        fovDegrees = 66.0f;
    }
    SetCameraView(out, m_mAtt, eye, fovDegrees * DEG2RAD);
}

}  // namespace vx
