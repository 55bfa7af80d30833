/*
 * Steers and paces a car toward a lateral target and a target speed, writing steer, pedal and gear
 * values. SetFirst must run before the first Drive, because it fills the position history from
 * which Drive takes its rates. Drive expects one call per time step, since it shifts that history
 * and scales by the inverse step time.
 */
#include "Zevi/vxCMcPilot.h"

#include "Zevi/vxCElapse.h"
#include "Zevi/vxCMachine.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

constexpr float TWELVE_DEG = 12.0f * 182.04445f;  // CAngle units

// The 12-degree aim term scaled by w, truncated to a CAngle before it is applied.
geo::CAngle Aim(float w) {
    return geo::CAngle::Wrap(geo::TruncToInt32(w * TWELVE_DEG));
}

}  // namespace

void CMcPilot::SetFirst(CMachine const& car) {
    fTargetPX = 0.0f;
    fTargetSpeed = 27777.777f;
    for (float& px : fPXHistory) {
        px = car.slit.fPX;
    }
    fSteer = 0.0f;
    fAccel = 0.0f;
    fBrake = 0.0f;
    nGear = 2;
}

void CMcPilot::Drive(CMachine const& car) {
    float const v = car.fRatedSpeed * car.band.fRate;
    nGear = car.trans.SearchGearPos(car.fSpeed);
    // Throttle is full until 600 mm/s below the target, 0.4 at the target and zero 400 above it.
    // The brake starts at the target, so the two overlap in between.
    fAccel = std::clamp(1.0f - (600.0f + v - fTargetSpeed) * 0.001f, 0.0f, 1.0f);
    fBrake = std::clamp((v - fTargetSpeed) * 0.001f, 0.0f, 1.0f);

    fPXHistory[2] = fPXHistory[1];
    fPXHistory[1] = fPXHistory[0];
    float const px = car.slit.fPX;
    fPXHistory[0] = px;
    float const r1 = (fPXHistory[0] - fPXHistory[1]) * CElapse::fInvdT;
    float const r2 = (fPXHistory[1] - fPXHistory[2]) * CElapse::fInvdT;
    float const p = px + 0.4f * r1 + 0.08f * (r1 - r2);

    // The look-ahead grows with speed: 33333 mm/s is 120 km/h, giving (120 - 30) x 0.1778 = 16 m.
    float const ahead = std::clamp((car.fRatedSpeed * 0.0036f - 30.0f) * 0.17777778f, 10.0f, 150.0f) * 1000.0f;
    geo::CAngle theta = car.slit.GetApproxPhi_Sporadically(ahead, 5000.0f);
    float const e = fTargetPX - p;
    float const side = e < 0.0f ? -1.0f : (e > 0.0f ? 1.0f : 0.0f);
    theta = theta - Aim(side * AreaSin(std::fabs(e), 4000.0f, 300.0f));
    theta = theta - Aim(1.0f - AreaSin(p - car.slit.fPXLeft, 2000.0f, 0.0f));
    theta = theta + Aim(1.0f - AreaSin(car.slit.fPXRight - p, 2000.0f, 0.0f));

    geo::CAngle const error = car.aHeading + geo::CAngle::Wrap(32768) - theta;
    float const deg = static_cast<float>(error.Units()) * 0.005493164f;
    // Steering saturates at an error of 20 degrees.
    fSteer = -std::clamp(0.05f * deg, -1.0f, 1.0f);
}

}  // namespace vx
