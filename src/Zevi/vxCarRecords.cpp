/*
 * Fills the body, wheel and camera parts of the display records from poses in mm. Rotations are
 * composed in the engine's matrix type, the position row is then written in display units, and
 * ConvMat makes the renderer's matrix.
 */
#include "Zevi/vxCarRecords.h"

#include "Zevi/vxCBody.h"
#include "Zevi/vxConv.h"
#include "common/clMatrix44f.h"

#include <algorithm>

namespace vx {

namespace {

constexpr float DISPLAY = 0.01f;  // display units per mm

}  // namespace

void SetDispBody(SInfoCarDisp* out, geo::CMatrix const& pose, geo::CVector3 const& position) {
    geo::CMatrix turn;
    turn.Set(geo::CAngle::Wrap(32768), 1, geo::CVector3());
    geo::CMatrix m = pose.GetMul(turn);
    // Set after the multiplication, replacing the position in mm that the pose may carry; the
    // rotation rows must stay unscaled.
    m.SetRow(3, position * DISPLAY);
    out->mBody = ConvMat(m);
}

void SetDispWheels(SInfoCarDisp* out, CBodyBasic const& body) {
    for (int i = 0; i < CBodyBasic::WHEEL_COUNT; ++i) {
        geo::CMatrix spin;
        // The matrix turns by the negated spin, while fWheelSpin below keeps the positive sign.
        spin.Set(-body.aSpin[i], 0, geo::CVector3());
        geo::CMatrix w = body.mWheel[i].GetMul(spin);
        w.SetRow(3, body.vHub[i] * DISPLAY);
        out->mWheel[i] = ConvMat(w);
        geo::CMatrix draw = body.mLocal[i];
        draw.SetRow(3, body.vDisp[i] * DISPLAY);
        out->mWheelDraw[i] = ConvMat(draw);
        out->fWheelSpin[i] = body.aSpin[i].Rad();
    }
}

void SetCameraView(SInfoCarCamera* out, geo::CMatrix const& pose, geo::CVector3 const& eye, float fov) {
    geo::CMatrix frame = pose;
    frame.SetRow(3, eye * DISPLAY);
    clMatrix44f const view = ConvMat(frame).inverse();
    std::copy(view.m.begin(), view.m.end(), out->mView);
    out->fFov = fov;
    out->fDistance = 5.0f;
    out->fNitroBlur[0] = out->fNitroBlur[1] = 0.0f;
    out->fSpare[0] = out->fSpare[1] = out->fSpare[2] = 0.0f;
}

}  // namespace vx
