/*
 * Moves a free viewpoint along the course and presents it through the same display and camera
 * records as a car. Init and SetFirst prepare the course position, then each Drive turns input
 * into odometer and lateral values and lets slit find the matching point. The same slit is
 * borrowed to place the four markers and then put back, because the camera reads it afterwards.
 * The step counter nCnt also picks which marker is displayed.
 */
#include "Zevi/vxCMapRunner.h"

#include "Geo/geoCMatrix.h"
#include "Wraps/vxCSE.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxConv.h"
#include "common/clMatrix44f.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;              // display units per mm
constexpr int32_t HALF_CIRCLE = 32768;        // angle units
// This is 32768 / pi, so HALF_PI becomes 16384 units, a quarter turn.
constexpr float RAD_TO_UNITS = 10430.378f;
constexpr float HALF_PI = 1.5707964f;
constexpr float CAMERA_FOV = 1.2740904f;      // 73 degrees
constexpr float CAMERA_UP = 2100.0f;          // mm
constexpr float CAMERA_BACK = 8000.0f;        // mm
constexpr float MARKER_SCALE = 0.1f;
constexpr float SELECTED_SCALE = 0.3f;
constexpr float MARKER_START[CMapRunner::MARKERS] = {-8100.0f, -2700.0f, 2700.0f, 8100.0f};

geo::CMatrix Pose(geo::CAngle heading, float scale, geo::CVector3 const& pos) {
    geo::CMatrix m;
    m.Set(heading, 1, geo::CVector3());
    // Scales the axes before the position is written, so the marker's size does not move it.
    for (int r = 0; r < 3; ++r) m.SetRow(r, m.Row(r) * scale);
    m.SetRow(3, pos * DISPLAY);
    return m;
}

}  // namespace

void CMapRunner::Init(CAreaProcessorBase& proc) {
    slit.Init(proc);
}

geo::CVector3 CMapRunner::CoursePoint() const {
    return geo::CVector3(slit.vPos.x, slit.fY, slit.vPos.z);
}

void CMapRunner::SetFirst(SAreaData const* area, float odo, float lateral) {
    nCnt = 0;
    nMarker = 0;
    fOdo = odo;
    fLat = lateral;
    slit.SetFirst(area, odo, 0.0f, lateral);
    aHeading = geo::CAngle::Wrap(slit.aPhi.Units() + HALF_CIRCLE);
    for (int i = 0; i < MARKERS; ++i) {
        fMarkerOfs[i] = MARKER_START[i];
        vMarker[i] = CoursePoint();
    }
}

CMapRunner::InputHook CMapRunner::SetInputHook(InputHook hook) {
    // Handing back the old hook lets a caller restore it later.
    return std::exchange(sm_input, hook);
}

void CMapRunner::Drive() {
    Drive(sm_input != nullptr ? sm_input() : SInput());
}

void CMapRunner::Drive(SInput const& input) {
    float const f = -input.fForward;
    float const s = input.fSide;
    if (!input.bHold) {
        // Cubing keeps the sign, while the squared side axis needs it put back. At half deflection
        // a step moves 437.5 mm forward but only 45 mm sideways.
        fOdo += FORWARD * f * f * f;
        fLat += SIDEWAYS * s * s * (s < 0.0f ? -1.0f : (s > 0.0f ? 1.0f : 0.0f));
        // Either edge may hold the smaller value, and clamp needs its limits in order. The edges
        // are those of the position before this move.
        float const left = std::min(slit.fPXLeft, slit.fPXRight);
        float const right = std::max(slit.fPXLeft, slit.fPXRight);
        fLat = std::clamp(fLat, left, right);
    }
    slit.Consist(fOdo, fLat);
    int32_t heading = slit.aPhi.Units() + HALF_CIRCLE;
    // While held, full side deflection looks 90 degrees away from the course heading, and
    // releasing it returns the view.
    if (input.bHold) heading += static_cast<int32_t>(s * HALF_PI * RAD_TO_UNITS);
    aHeading = geo::CAngle::Wrap(heading);

    if (input.bPrev) nMarker = std::max(nMarker - 1, 0);
    if (input.bNext) nMarker = std::min(nMarker + 1, MARKERS - 1);
    if (input.bDown) fMarkerOfs[nMarker] -= MARKER_STEP;
    if (input.bUp) fMarkerOfs[nMarker] += MARKER_STEP;
    fMarkerOfs[nMarker] = std::clamp(fMarkerOfs[nMarker], -MARKER_LIMIT, MARKER_LIMIT);

    // Edges, area and lanes are read before the loop, since each Consist call there moves slit.
    float const centre = (slit.fPXLeft + slit.fPXRight) * 0.5f;
    SAreaData const* const area = slit.GetArea();
    SLaneData const lane = (input.bLane && area != nullptr) ? area->GetLaneData(slit.GetAZ()) : SLaneData{};
    for (int i = 0; i < MARKERS; ++i) {
        slit.Consist(fOdo, centre + (input.bLane ? lane.fLane[i] : fMarkerOfs[i]));
        vMarker[i] = CoursePoint();
    }
    // Puts slit back on the viewpoint, which CoursePoint and the next step's edge limits rely on.
    slit.Consist(fOdo, fLat);
    ++nCnt;
}

void CMapRunner::DispInfo() const {
    MesPrint("MapRunner odo %f lat %f marker %d\n", static_cast<double>(fOdo), static_cast<double>(fLat), nMarker);
}

void CMapRunner::GetInfoCarDisp(SInfoCarDisp* out) const {
    // One marker is shown per step, so each returns every fourth step. The selected one is three
    // times as large and is turned by half a turn in one round out of three.
    int const k = nCnt % MARKERS;
    bool const selected = k == nMarker;
    float const scale = selected ? SELECTED_SCALE : MARKER_SCALE;
    int32_t heading = aHeading.Units();
    if (selected && (nCnt / MARKERS) % 3 == 0) heading += HALF_CIRCLE;
    clMatrix44f const pose = ConvMat(Pose(geo::CAngle::Wrap(heading), scale, vMarker[k]));
    out->bVisible = 1;
    out->mBody = pose;
    for (int i = 0; i < 4; ++i) {
        out->mWheel[i] = pose;
        out->mWheelDraw[i] = clMatrix44f::Identity();
        out->fWheelSpin[i] = 0.0f;
    }
    out->bBrakeLamp = 0;
    out->bLamp2 = 0;
}

void CMapRunner::GetInfoCarCamera(SInfoCarCamera* out) const {
    geo::CMatrix frame;
    frame.Set(aHeading, 1, geo::CVector3());
    // The eye is worked out in millimetres from the frame's own axes, before row 3 receives the
    // scaled position.
    geo::CVector3 const eye = CoursePoint() + frame.Row(1) * CAMERA_UP + frame.Row(2) * CAMERA_BACK;
    frame.SetRow(3, eye * DISPLAY);
    clMatrix44f const view = ConvMat(frame).inverse();
    std::copy(view.m.begin(), view.m.end(), out->mView);
    out->fFov = CAMERA_FOV;
    out->fDistance = 5.0f;
    out->fNitroBlur[0] = out->fNitroBlur[1] = 0.0f;
    out->fSpare[0] = out->fSpare[1] = out->fSpare[2] = 0.0f;
}

}  // namespace vx
