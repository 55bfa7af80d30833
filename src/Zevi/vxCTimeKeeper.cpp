/*
 * Times the cars against the checkpoint lines from two odometers per slot, the latest and the one
 * before. RegistOdo shifts the pair once per step; the extension, goal and split checks then
 * compare it with the lines. A crossing is placed within the step by interpolation, counting
 * fTimer as the time of the earlier odometer, so the goal and split checks belong before
 * DriveTimer.
 */
#include "Zevi/vxCTimeKeeper.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxCElapse.h"

#include <algorithm>

namespace vx {

void CTimeKeeper::Init(float const* odometers, float const* times, int count, int slots) {
    // A negative count becomes 0. The values are copied, so the caller's arrays need not outlive
    // the call.
    nCheckPoint = std::max(count, 0);
    fCheckOdoAry.assign(odometers, odometers + nCheckPoint);
    fCheckTimeAry.assign(times, times + nCheckPoint);
    fTimer = 0.0f;
    dTimer = 0.0;
    fSplitAry.assign(static_cast<std::size_t>(nCheckPoint), 0.0f);
    nSplit = 1;
    nNextExtend = 1;
    fExtendTime = 0.0f;
    nSlot = std::max(slots, 0);
    fGoalTimeAry.assign(static_cast<std::size_t>(nSlot), NO_TIME);
    fOdoAry.assign(static_cast<std::size_t>(nSlot), 0.0f);
    fOdoPrevAry.assign(static_cast<std::size_t>(nSlot), 0.0f);
}

// A second call for a slot in the same step would lose the odometer of the step's start and spoil
// the crossing time. Above 16777216 mm a float no longer holds every whole millimetre.
void CTimeKeeper::RegistOdo(int slot, int odometer) {
    if (slot < 0 || slot >= nSlot) {
        return;
    }
    fOdoPrevAry[slot] = fOdoAry[slot];
    fOdoAry[slot] = static_cast<float>(odometer);
}

void CTimeKeeper::DriveExtend() {
    // The last line is the goal and grants nothing: with five lines, only 1 to 3 extend. The slot
    // test also keeps max_element from being dereferenced on an empty array.
    if (nNextExtend >= nCheckPoint - 1 || nSlot == 0) {
        return;
    }
    float const lead = *std::max_element(fOdoAry.begin(), fOdoAry.end());
    // The leading car of any slot triggers the extension, at most one line per call. A pending
    // time not yet fetched is replaced, not added to.
    if (lead > fCheckOdoAry[nNextExtend]) {
        fExtendTime = fCheckTimeAry[nNextExtend];
        ++nNextExtend;
    }
}

float CTimeKeeper::Sub_GetLineCrossRate(float odometer, float previous, float line) {
    float const moved = odometer - previous;
    // From 900 to 1100 with the line at 950 gives 50 / 200 = 0.25 of the step. No movement gives 0
    // instead of a division by zero.
    return moved != 0.0f ? (line - previous) / moved : 0.0f;
}

float CTimeKeeper::CrossTime(float odometer, float previous, float line) const {
    return fTimer + Sub_GetLineCrossRate(odometer, previous, line) * CElapse::fdT;
}

void CTimeKeeper::DriveGoal() {
    if (nCheckPoint == 0) {
        return;
    }
    float const goal = fCheckOdoAry[nCheckPoint - 1];
    for (int i = 0; i < nSlot; ++i) {
        // Only a slot still at NO_TIME passes the first test, so the first crossing stands.
        if (fGoalTimeAry[i] > TIME_VALID && fOdoAry[i] > goal) {
            fGoalTimeAry[i] = CrossTime(fOdoAry[i], fOdoPrevAry[i], goal);
        }
    }
}

void CTimeKeeper::DriveSplit(int slot) {
    if (slot < 0 || slot >= nSlot || nSplit >= nCheckPoint) {
        return;
    }
    float const line = fCheckOdoAry[nSplit];
    if (line < fOdoAry[slot]) {
        fSplitAry[nSplit] = CrossTime(fOdoAry[slot], fOdoPrevAry[slot], line);
        ++nSplit;
    }
}

void CTimeKeeper::DriveTimer(bool running) {
    if (running) {
        dTimer += static_cast<double>(CElapse::fdT);
        fTimer = static_cast<float>(dTimer);
    }
}

float CTimeKeeper::GetExtendTime() {
    float const t = fExtendTime;
    fExtendTime = 0.0f;
    return t;
}

// With both counts at 0, the indexed getters return their defaults and the line checks return
// early. The timer keeps its value.
void CTimeKeeper::End() {
    fCheckOdoAry.clear();
    fCheckTimeAry.clear();
    fSplitAry.clear();
    fGoalTimeAry.clear();
    fOdoAry.clear();
    fOdoPrevAry.clear();
    nCheckPoint = 0;
    nSlot = 0;
}

void CTimeKeeper::Print() const {
    for (int i = 0; i < nSlot; ++i) {
        MesPrint("GoalTime[%d] = %f \n", i, fGoalTimeAry[i]);
    }
}

float CTimeKeeper::GetCheckPointOdo(int i) const {
    return (i >= 0 && i < nCheckPoint) ? fCheckOdoAry[i] : 0.0f;
}

float CTimeKeeper::GetCheckPointTime(int i) const {
    return (i >= 0 && i < nCheckPoint) ? fCheckTimeAry[i] : 0.0f;
}

float CTimeKeeper::GetSplitTime(int i) const {
    return (i >= 0 && i < nCheckPoint) ? fSplitAry[i] : 0.0f;
}

float CTimeKeeper::GetGoalTime(int slot) const {
    // A slot outside the grid looks the same as a car that has not finished.
    return (slot >= 0 && slot < nSlot) ? fGoalTimeAry[slot] : NO_TIME;
}

float CTimeKeeper::GetOdo(int slot) const {
    return (slot >= 0 && slot < nSlot) ? fOdoAry[slot] : 0.0f;
}

float CTimeKeeper::GetOdoPrev(int slot) const {
    return (slot >= 0 && slot < nSlot) ? fOdoPrevAry[slot] : 0.0f;
}

}  // namespace vx
