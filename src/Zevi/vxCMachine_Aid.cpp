/*
 * Computes road-based driving aids for the car, plus the curve that shapes steering input. The
 * aids return forces, factors or per-step heading corrections and leave the car's own members
 * alone; only ForceBindOdoPX moves it. GetMuRate and AntiStallForce are coupled through the global
 * fRateMuRate, so the order of those two calls affects the anti-stall slip limit.
 */
#include "Wraps/vxCSE.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCMachine.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

float fRateMuRate = 1.0f;

namespace {

float Sign(float x) {
    return x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f);
}

// The 16-bit difference a - b in degrees.
float DiffDeg(geo::CAngle a, geo::CAngle b) {
    return static_cast<float>((a - b).Units()) * 0.005493164f;
}

}  // namespace

float GetArrangedSteer(float x, float gain, float limit) {
    float const a = std::fabs(x);
    float const r = limit / gain;
    float y = 0.0f;
    // The curve levels off before full input: gain 2 and limit 1 give r = 0.5, so the line runs to
    // 0.25 (output 0.5) and the limit is reached at 0.75.
    if (r < 0.6666667f) {
        if (a < r * 0.5f) {
            y = gain * a;
        } else if (a < 1.5f * r) {
            float const u = 1.5f - a / r;
            y = limit - 0.5f * limit * u * u;
        } else {
            y = limit;
        }
    } else if (r < 0.99f) {
        if (a < 2.0f * r - 1.0f) {
            y = gain * a;
        } else {
            // The peak sits at input 1, so x must stay within -1..1 or the output falls again. The
            // 0.99 bound keeps gain - limit away from zero.
            y = limit - 0.25f * gain * gain * (1.0f - a) * (1.0f - a) / (gain - limit);
        }
    } else {
        y = gain * a;
    }
    return x < 0.0f ? -y : y;
}

geo::CVector2 CMachine::AntiStallForce(geo::CAngle slip, float weight, float grip, float speed) const {
    float const* A = pAntiStallData;
    float const g = std::clamp(weight, 0.0f, 1.0f);
    float const h = A[2] + (A[0] - A[2]) * g;
    float const k = A[3] + (A[1] - A[3]) * g;
    float const w = std::clamp((h - speed) / (h - k), 0.0f, 1.0f);
    // A fully developed grip bonus (1) leaves 55% of A[5] as the slip limit.
    float const limit = geo::QuantizeRad((1.0f - 0.45f * fRateMuRate) * A[5]);
    float const sl = std::sin(limit);
    float const s = std::clamp(std::sin(slip.Rad()), -sl, sl);
    float const f = w * A[4] * grip * s * std::cos(slip.Rad());
    return {-std::fabs(f), 0.0f};
}

float CMachine::GetMuRate(CSlitAdv const& tracker) const {
    float const* G = pMuRateData;
    float const q = tracker.GetApproxInvR_Sporadically(G[1] * 0.5f, G[0]);
    // On a nearly straight road this avoids the division and leaves fRateMuRate at its last value.
    if (std::fabs(q) < 1e-6f) {
        return 1.0f;
    }
    float const radius = 1.0f / q;
    float const px = tracker.fPX;
    float n = 0.0f;
    if (px < 0.0f) {
        n = tracker.fPXLeft != 0.0f ? -px / tracker.fPXLeft : 0.0f;
    } else {
        n = tracker.fPXRight != 0.0f ? px / tracker.fPXRight : 0.0f;
    }
    // Only an offset toward the side matching the radius sign counts; o = 0.15 gives t = 0.5, and
    // 0.3 already gives 1.
    float const o = radius > 0.0f ? std::max(n, 0.0f) : std::max(-n, 0.0f);
    float const t = std::clamp(3.3333333f * o, 0.0f, 1.0f);
    float const b = std::min(G[3], 1.0f + 0.4f * t * G[2] / std::fabs(radius));
    fRateMuRate = Wedge(b, G[3], 1.0f);
    MesFont(0, 13, "MuRate= %f", b);
    return b;
}

geo::CVector3 CMachine::RoadSidePush() const {
    float const r0 = pRoadAidData[0];
    float const r1 = pRoadAidData[1];
    float const hw = pBody->fTrackR * 0.5f;
    float const px = slit.fPX;
    float f = 0.0f;
    if (px > 0.0f) {
        // With right edge 5000, r0 1000 and hw 800, the push starts at px 3200 and is full at
        // 4200.
        f = std::clamp((px - slit.fPXRight + r0 + hw) / r0, 0.0f, 1.0f);
    } else {
        f = std::clamp((px - slit.fPXLeft - r0 - hw) / r0, -1.0f, 0.0f);
    }
    float const m = f * fSpeedRate65 * r1;
    float const h = slit.aPhi.Rad();
    return {m * std::cos(h), 0.0f, -m * std::sin(h)};
}

float CMachine::RoadDirect(float radius) const {
    geo::CAngle const d =
        fRatedSpeed > 1000.0f ? geo::CAngle::FromRad(std::atan2(vVel.x, vVel.z)) : aHeading;
    geo::CAngle const phi = slit.GetApproxPhi_Sporadically(0.0f, 40000.0f);
    float delta = DiffDeg(d, phi + geo::CAngle::Wrap(32768));
    // Folding ignores which way along the road the car moves: 170 becomes -10.
    if (delta < -90.0f) {
        delta += 180.0f;
    } else if (delta > 90.0f) {
        delta -= 180.0f;
    }
    float const w = AreaCos(std::fabs(delta), 12.0f, 2.0f);
    return -Sign(delta) * w * 0.26166669f * CElapse::fdT * Wedge(std::fabs(radius), 500000.0f, 350000.0f) *
           fSpeedRate65;
}

float CMachine::AntiReverse() const {
    geo::CAngle const phi = slit.GetApproxPhi_Sporadically(0.0f, 40000.0f);
    // Not folded as in RoadDirect, so a car facing backwards keeps its large angle.
    float const delta = DiffDeg(aHeading, phi + geo::CAngle::Wrap(32768));
    float const w = AreaCos(std::fabs(delta), 52.0f, 42.0f);
    return -Sign(delta) * w * 3.9250002f * CElapse::fdT;
}

void CMachine::ForceBindOdoPX(float odo, float px) {
    // Consist must run first, as it updates the position copied below; the height vPos.y is kept.
    slit.Consist(odo, px);
    vPos.x = slit.vPos.x;
    vPos.z = slit.vPos.z;
}

}  // namespace vx
