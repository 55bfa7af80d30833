/*
 * Keeps one send record and a fixed array of receive records as static state, with helpers that
 * name states and average branches. Init resets the records and sets the count below which GetRecv
 * hands out pointers. A mean takes Accumulate for each branch, then one Divide by their number.
 */
#include "Zevi/vxCRaceLink.h"

#include <algorithm>

namespace vx {

int CRaceLink::nLinked = 0;
SRaceLinkRecord CRaceLink::RecvAry[MAX_LINKED];
SRaceLinkRecord CRaceLink::Send;

char const* const sStateNameAry[EPlayState_TERMINAL] = {
    "NONE", "CountDown", "Run", "Retire", "SlowDown", "StopWait",
    "TimeUp", "GoalWait", "Goal", "Defeat", "Suspend",
};

char const* StateName(int32_t state) {
    // The result is null for an unknown state, so check it before printing.
    return (state >= 0 && state < EPlayState_TERMINAL) ? sStateNameAry[state] : nullptr;
}

void SRaceLinkBranch::Accumulate(SRaceLinkBranch const& other) {
    for (int i = 0; i < 4; ++i) {
        fOdoAry[i] += other.fOdoAry[i];
        fLatAry[i] += other.fLatAry[i];
    }
}

void SRaceLinkBranch::Divide(int n) {
    if (n <= 0) {
        return;
    }
    float const inv = 1.0f / static_cast<float>(n);
    for (int i = 0; i < 4; ++i) {
        fOdoAry[i] *= inv;
        fLatAry[i] *= inv;
    }
}

int SRaceLinkBranch::GetPcbId_OfMaxOdo() const {
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        // The strict comparison lets the lowest index win a tie.
        if (fOdoAry[i] > fOdoAry[best]) {
            best = i;
        }
    }
    return best;
}

void CRaceLink::Init(int linked) {
    nLinked = std::min(std::max(linked, 0), MAX_LINKED);
    for (SRaceLinkRecord& r : RecvAry) {
        r = SRaceLinkRecord{};
    }
    Send = SRaceLinkRecord{};
}

SRaceLinkRecord* CRaceLink::GetRecv(int i) {
    return (i >= 0 && i < nLinked) ? &RecvAry[i] : nullptr;
}

}  // namespace vx
