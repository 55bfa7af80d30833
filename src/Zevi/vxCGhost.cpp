#include "Zevi/vxCGhost.h"

#include "Geo/geoCEuler.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCPlain.h"
#include "Zevi/vxCSettingCommon.h"
#include "Zevi/vxConv.h"
#include "Zevi/vxShape.h"
#include "common/clMatrix44f.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;            // display units per mm
constexpr float RAD_TO_UNITS = 10430.378f;  // angle units per radian
constexpr float TRACK_STEP = 0.075f;        // s, longest tracker step on a jump in time

geo::CMatrix RotY(int32_t units) {
    geo::CMatrix r;
    r.Set(geo::CAngle::Wrap(units), 1, geo::CVector3());
    return r;
}

// The course odometer at which a trail area starts, following the trail's own area list.
SAreaData const* TrailArea(CSampler const& trail, int32_t areaId, float* base) {
    *base = 0.0f;
    for (int i = 0; i < trail.nAreaNum; ++i) {
        SAreaData const* const listed = trail.pAreaPtAry[static_cast<std::size_t>(i)];
        if (listed != nullptr && listed->eId == areaId) return listed;
        *base += listed != nullptr ? listed->fLength : 0.0f;
    }
    *base = 0.0f;
    return trail.pAreaPtAry[0];
}

}  // namespace

SGhostSettingSet CGhostSetting::GetSettingPt(enGameCarId car, STireDimension const& tires, float height) {
    SGhostSettingSet set;
    set.nCarId = car;
    float const radius = tires.vFront.y;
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
    SAreaData const* const area = TrailArea(m_trail, first.nAreaId, &base);
    m_slit.SetFirst(area, first.Odo - base, base, first.fPX);
    m_fTime = 0.0f;
    m_fPrevTime = 0.0f;
    Drive(time);
    m_vPrevPos = m_vPos;
    m_basic.SetFirst(m_mAtt, m_vPos);
    m_touch.SetFirst(m_mAtt, geo::CVector3(m_slit.vPos.x, m_slit.fY, m_slit.vPos.z));
    m_touch.SetPlain(m_mAtt, m_vPos, m_body, m_slit);
    m_aSpin = geo::CAngle();
    return 0;
}

void CGhost::StepTrackerTo(float time) {
    if (time > m_fPrevTime + TRACK_STEP) {
        for (float s = m_fPrevTime + TRACK_STEP; s < time; s += TRACK_STEP) {
            SSampleInfo091028 const at = m_trail.GetSample(s);
            m_slit.Consist(at.Odo, at.fPX);
        }
    } else if (time < m_fPrevTime - TRACK_STEP) {
        for (float s = m_fPrevTime - TRACK_STEP; s > time; s -= TRACK_STEP) {
            SSampleInfo091028 const at = m_trail.GetSample(s);
            m_slit.Consist(at.Odo, at.fPX);
        }
    }
}

void CGhost::Drive(float time) {
    m_fPrevTime = m_fTime;
    m_fTime = time;
    StepTrackerTo(time);
    SSampleInfo091028 const at = m_trail.GetSample(time);
    m_slit.Consist(at.Odo, at.fPX);

    m_vPrevPos = m_vPos;
    m_vPos = geo::CVector3(m_slit.vPos.x, m_slit.fY + at.H, m_slit.vPos.z);
    m_mAtt = geo::CMatrix();
    m_mAtt.Set(at.rot, geo::CVector3());
    m_vPos = m_vPos + m_mAtt.Row(1) * m_fHeight;

    geo::CVector3 const d = m_vPos - m_vPrevPos;
    float const len = d.Length();
    if (len > 0.0f) {
        float const fade = UnivWedge(len, 0.0f, 3.0f * CElapse::fdT * 277.77777f, 0.0f, 1.0f);
        float const side = std::clamp(d.Dot(m_mAtt.Row(0)) / len * fade, -1.0f, 1.0f);
        m_aDrift = geo::CAngle::Wrap(static_cast<int32_t>(std::asin(side) * RAD_TO_UNITS));
    } else {
        m_aDrift = geo::CAngle();
    }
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
    geo::CMatrix m = m_mAtt.GetMul(RotY(32768));
    m.SetRow(3, m_basic.vPos * DISPLAY);
    out->mBody = ConvMat(m);
    for (int i = 0; i < CBodyBasic::WHEEL_COUNT; ++i) {
        geo::CMatrix spin;
        spin.Set(-m_basic.aSpin[i], 0, geo::CVector3());
        geo::CMatrix w = m_basic.mWheel[i].GetMul(spin);
        w.SetRow(3, m_basic.vHub[i] * DISPLAY);
        out->mWheel[i] = ConvMat(w);
        geo::CMatrix draw = m_basic.mLocal[i];
        draw.SetRow(3, m_basic.vDisp[i] * DISPLAY);
        out->mWheelDraw[i] = ConvMat(draw);
        out->fWheelSpin[i] = static_cast<float>(m_basic.aSpin[i].Units()) * 9.58738e-5f;
    }
    out->bBrakeLamp = 0;
    out->bLamp2 = 0;
    out->bHeadLight = 1;
}

int CGhost::GetInfoCarEffect(SInfoCarEffect* out) const {
    *out = SInfoCarEffect();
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
        eye = m_vPos + m_mAtt.GetMul(geo::CVector3(0.0f, 1800.3f, 5000.0f));
        fovDegrees = 73.0f;
    } else {
        eye = m_vPos + m_mAtt.Row(1) * 800.0f;
        fovDegrees = 66.0f;
    }
    geo::CMatrix frame = m_mAtt;
    frame.SetRow(3, eye * DISPLAY);
    // The inverse is all zero for a degenerate attitude.
    clMatrix44f const view44 = ConvMat(frame).inverse();
    std::copy(view44.m.begin(), view44.m.end(), out->mView);
    out->fFov = fovDegrees * DEG2RAD;
    out->fDistance = 5.0f;
    out->fNitroBlur[0] = out->fNitroBlur[1] = 0.0f;
    out->fSpare[0] = out->fSpare[1] = out->fSpare[2] = 0.0f;
}

}  // namespace vx
