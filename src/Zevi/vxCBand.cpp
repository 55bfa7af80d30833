#include "Zevi/vxCBand.h"

#include "Zevi/vxCElapse.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vx {

namespace {

constexpr float CLOSE_GAP = 21000.0f;       // mm: within this a car gains on the car ahead
constexpr float CLOSE_GAIN = 1.6666667e-6f; // per mm
constexpr float BASE_BOOST = 0.022f;
constexpr float BEHIND_GAIN = 7.692308e-7f; // 0.1 per 130 m
constexpr float LAST_GAIN = 2.087912e-6f;
constexpr float LAST_MAX = 0.35f;
// The extras of the last two cars ramp in from 81 m to 161 m behind the leader, so that a pack
// running close together gets none of them (as millimetres every gap would give the full boost).
constexpr float TAIL_START = 81000.0f;  // mm
constexpr float TAIL_SLOPE = 1.25e-5f;  // per mm: full 80 m after the start

}  // namespace

void CBand::Init(SBandData const& setting, int id) {
    pSetting = &setting;
    nId = id;
    Reset();
}

void CBand::Reset() {
    fTime = 0.0f;
    fGoalDistance = GOAL_DISTANCE_RESET;
    fTargetBoost = 0.0f;
    fBehindTerm = 0.0f;
    fLastTerm = 0.0f;
    fBoost = 0.0f;
    fRate = 1.0f;
    nRank = 0;
    fOdometer = 0.0f;
}

float CBand::DriveConvergeBoost(float target, float current) const {
    float const d = std::fabs(target - current);
    if (d < 0.004f * CElapse::fdT) {
        return target;
    }
    float const sign = target - current >= 0.0f ? 1.0f : -1.0f;
    return current + sign * UnivWedge(d, 0.0f, 0.2f, 0.004f, 0.024f) * CElapse::fdT;
}

void CBand::Step() {
    fTime += CElapse::fdT;
    fBoost = DriveConvergeBoost(fTargetBoost, fBoost);
    if (pSetting == nullptr || !pSetting->bEnable) {
        fRate = 1.0f;
        return;
    }
    fRate = std::clamp(fBoost + 1.0f + fBehindTerm + fLastTerm, RATE_MIN, RATE_MAX) * pSetting->fRate;
}

void CBand::Drive() {
    Step();
}

void CBandDriver::Init(float startOdo, float goalOdo, int capacity) {
    fStartOdo = startOdo;
    fGoalOdo = goalOdo;
    nCapacity = std::max(0, capacity);
    // Arrays from an earlier race are kept unless they are too small for this one.
    if (!ppBand || nAllocated < nCapacity) {
        ppBand = std::make_unique<CBand*[]>(static_cast<size_t>(nCapacity));
        ppSorted = std::make_unique<CBand*[]>(static_cast<size_t>(nCapacity));
        nAllocated = nCapacity;
    }
    nCount = 0;
}

bool CBandDriver::Regist(CBand& band) {
    if (!ppBand || nCount >= nCapacity) {
        return false;
    }
    ppBand[nCount++] = &band;
    return true;
}

void CBandDriver::SetSorted() {
    if (!ppBand) {
        return;
    }
    std::copy(ppBand.get(), ppBand.get() + nCount, ppSorted.get());
    // Bubble sort, largest odometer first; equal odometers keep registration order.
    for (int j = 0; j < nCount - 1; ++j) {
        for (int i = nCount - 1; i > j; --i) {
            if (ppSorted[i]->fOdometer > ppSorted[i - 1]->fOdometer) {
                std::swap(ppSorted[i], ppSorted[i - 1]);
            }
        }
    }
}

void CBandDriver::Drive() {
    if (nCount < 1) {
        return;
    }
    SetSorted();
    int const n = nCount;
    CBand** const sorted = ppSorted.get();
    auto odo = [sorted](int k) { return sorted[k]->fOdometer; };
    auto gap = [&](int k) { return k == 0 ? 0.0f : odo(k - 1) - odo(k); };
    auto behind = [&](int k) { return odo(0) - odo(k); };

    for (int k = 0; k < n; ++k) {
        CBand& band = *sorted[k];
        band.nRank = k;
        band.fGoalDistance = fGoalOdo - odo(k);
        float boost = k == 0 ? 0.0f : BASE_BOOST;
        float close = k >= 1 ? std::max(0.0f, CLOSE_GAP - gap(k)) : 0.0f;
        if (k < n - 1) {
            close -= std::max(0.0f, CLOSE_GAP - gap(k + 1));
        }
        boost += std::clamp(close, 0.0f, CLOSE_GAP) * CLOSE_GAIN;
        band.fTargetBoost = boost;
        band.fBehindTerm = behind(k) * BEHIND_GAIN;
        band.fLastTerm = 0.0f;
    }
    if (n > 3) {
        sorted[n - 2]->fTargetBoost += 0.023f * std::clamp((behind(n - 2) - TAIL_START) * TAIL_SLOPE, 0.0f, 1.0f);
        sorted[n - 1]->fTargetBoost += 0.047f * std::clamp((behind(n - 1) - TAIL_START) * TAIL_SLOPE, 0.0f, 1.0f);
    }
    if (n > 1) {
        sorted[n - 1]->fLastTerm = std::clamp(gap(n - 1) * LAST_GAIN, 0.0f, LAST_MAX);
    }
    for (int k = 0; k < n; ++k) {
        ppBand[k]->Step();
    }
}

void CBandDriver::End() {
    ppBand.reset();
    ppSorted.reset();
    nAllocated = 0;
    nCapacity = 0;
    nCount = 0;
}

}  // namespace vx
