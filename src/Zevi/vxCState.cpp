/*
 * Runs the race as a state machine that Exec advances once per step. Exec moves the timers,
 * collects the goal times of this and the linked cabinets, lets NextState choose the following
 * state, has Prepare clear what that state needs, and finally puts this cabinet's goal times into
 * the send record. Everything is shared static state, so Init has to run before the first Exec,
 * and the reverse flags set through SetReverseFlag feed the retire timer.
 */
#include "Zevi/vxCState.h"

#include "common/emSeqId.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxCTimeKeeper.h"

#include <algorithm>
#include <iterator>

namespace vx {

EPlayState CState::eState = EPlayState_NONE;
EPlayState CState::eState_ = EPlayState_NONE;
EPlayState CState::eState_2 = EPlayState_NONE;
float CState::fTDec_CountDown = 0.0f;
float CState::fTDec_Rest = 0.0f;
float CState::fTInc_Defeat = 0.0f;
float CState::fTInc_Goal = 0.0f;
float CState::fTSysInc_SlowDown = 0.0f;
float CState::fTSysInc_GoalWait = 0.0f;
float CState::fTSysInc_Goal = 0.0f;
float CState::fTInc_Reverse = 0.0f;
bool CState::bRetireEnable = false;
bool CState::bReverseBuf[3] = {};
SGoalTimeList CState::GoalTimeList;
float CState::fTSysInc_LinkWait = 0.0f;
float CState::fLinkWaitLimit = 0.0f;
bool CState::bLinkTimeOut = false;
CTimeKeeper* CState::pTimeKeeper = nullptr;
bool CState::bBattle = false;
int CState::nMyGrid = 0;
int CState::nLxRivalNum = 0;
int CState::nGridLxRivalAry[3] = {};
int CState::nGoalSourceAry[SGoalTimeList::SLOTS] = {};

namespace {

// Tests a range, so it depends on the order of the enumerators. StopWait counts as final, which
// lets two cabinets that wait for each other both move on.
bool IsFinal(int32_t state) {
    return state >= EPlayState_StopWait && state <= EPlayState_Goal;
}

}  // namespace

// Resets the rules for a race. The goal sources are first all set to this cabinet and then
// redirected for the linked rivals, so that order matters. A race that does not begin in CountDown
// gets 3 s of rest time instead of the first checkpoint time.
void CState::Init(bool retireEnable, EPlayState first, CTimeKeeper* keeper, bool battle,
                  int myGrid, int linkedRivals, int const* linkedRivalGrids) {
    pTimeKeeper = keeper;
    bBattle = battle;
    nMyGrid = myGrid;
    nLxRivalNum = std::min(std::max(linkedRivals, 0), 3);
    std::fill(std::begin(nGoalSourceAry), std::end(nGoalSourceAry), -1);
    for (int i = 0; i < 3; ++i) {
        nGridLxRivalAry[i] = (i < nLxRivalNum && linkedRivalGrids != nullptr) ? linkedRivalGrids[i]
                                                                              : 0;
        if (i < nLxRivalNum) {
            SetGoalTimeSource(nGridLxRivalAry[i], i);
        }
    }
    bRetireEnable = retireEnable;
    eState = first;
    eState_ = EPlayState_NONE;
    eState_2 = EPlayState_NONE;
    fTDec_Rest = 3.0f;
    fTInc_Defeat = 0.0f;
    fTInc_Goal = 0.0f;
    fTSysInc_SlowDown = 0.0f;
    fTSysInc_GoalWait = 0.0f;
    fTSysInc_Goal = 0.0f;
    fTInc_Reverse = 0.0f;
    bReverseBuf[0] = bReverseBuf[1] = bReverseBuf[2] = false;
    GoalTimeList.Reset();
    float const firstTime = keeper != nullptr ? keeper->GetCheckPointTime(0) : 0.0f;
    if (first == EPlayState_CountDown) {
        fTDec_CountDown = COUNT_DOWN;
        fTDec_Rest = firstTime;
    } else {
        fTDec_CountDown = 0.0f;
    }
    fTSysInc_LinkWait = 0.0f;
    // With a first checkpoint time of 60 s the limit is 60 + 3.5 + 10 = 73.5 s.
    fLinkWaitLimit = firstTime + SLOW_DOWN_TIME + LINK_WAIT_MARGIN;
    bLinkTimeOut = false;
}

void CState::DriveTimers() {
    float const dt = CElapse::fdT;
    switch (eState) {
    case EPlayState_Run:
        fTDec_Rest = std::max(fTDec_Rest - dt, 0.0f);
        break;
    case EPlayState_CountDown:
        fTDec_CountDown = std::max(fTDec_CountDown - dt, 0.0f);
        break;
    case EPlayState_Defeat:
        fTInc_Defeat += dt;
        break;
    case EPlayState_Goal:
        fTInc_Goal += dt;
        fTSysInc_Goal += dt;
        break;
    case EPlayState_SlowDown:
        fTSysInc_SlowDown += dt;
        break;
    case EPlayState_GoalWait:
        fTSysInc_GoalWait += dt;
        break;
    default:
        break;
    }
    fTDec_Rest = std::max(fTDec_Rest, 0.0f);
    // This wait runs on across a change from StopWait to GoalWait, as Prepare does not clear it.
    if ((eState == EPlayState_StopWait || eState == EPlayState_GoalWait) && bBattle &&
        CRaceLink::GetLinkedNum() > 0) {
        fTSysInc_LinkWait += dt;
    }
}

// Every cabinet measures every slot's goal time, each by its own view of the car; a slot keeps one
// of them, the measurement of the cabinet that drives the car, so that the times, the order and
// the ranks agree across the cabinets (adding the rows up would count a time once per cabinet).
void CState::BuildGoalTimeList() {
    int const linked = CRaceLink::GetLinkedNum();
    for (int slot = 0; slot < SGoalTimeList::SLOTS; ++slot) {
        int const source = nGoalSourceAry[slot];
        float time = SGoalTimeList::NO_TIME;
        // Should the number of linked cabinets fall to this index or below, the slot goes back to
        // this cabinet's own measurement.
        if (source >= 0 && source < linked) {
            time = CRaceLink::GetRecv(source)->fGoalTimeAry[slot];
        } else if (pTimeKeeper != nullptr) {
            time = pTimeKeeper->GetGoalTime(slot);
        }
        GoalTimeList.fTimeAry[slot] = time <= CTimeKeeper::TIME_VALID ? time : SGoalTimeList::NO_TIME;
        GoalTimeList.nRankAry[slot] = slot;
    }
    GoalTimeList.SetRank();
}

void CState::SetGoalTimeSource(int slot, int linked) {
    if (slot >= 0 && slot < SGoalTimeList::SLOTS) {
        nGoalSourceAry[slot] = linked;
    }
}

// Later tests overwrite earlier ones, so their order is the priority: in Run a finish beats the
// time running out, which beats retiring. A state without a case, such as Retire or TimeUp, is
// kept.
EPlayState CState::NextState(float playerSpeed) {
    EPlayState next = eState;
    switch (eState) {
    case EPlayState_CountDown:
        if (fTDec_CountDown <= 0.0f) {
            next = EPlayState_Run;
        }
        break;
    case EPlayState_Run:
        if (bRetireEnable && fTInc_Reverse >= RETIRE_TIME) {
            next = EPlayState_Retire;
        }
        if (fTDec_Rest <= 0.0f) {
            next = EPlayState_SlowDown;
        }
        if (CheckFinishSelf()) {
            next = EPlayState_GoalWait;
        }
        break;
    case EPlayState_SlowDown:
        if (fTDec_Rest > 0.0f) {
            next = EPlayState_Run;
        }
        if (fTSysInc_SlowDown >= SLOW_DOWN_TIME || playerSpeed < STOP_SPEED) {
            next = EPlayState_StopWait;
        }
        if (CheckFinishSelf()) {
            next = EPlayState_GoalWait;
        }
        break;
    case EPlayState_StopWait:
        if (CheckFinishSelf()) {
            next = EPlayState_GoalWait;
        }
        if (!bBattle || CheckGoalOrTimeUp_All() || bLinkTimeOut) {
            next = EPlayState_TimeUp;
        }
        break;
    case EPlayState_GoalWait:
        // CheckFinishAllHuman ends this wait once the player's and the linked rivals' goal times
        // are in, even if another cabinet's state is not final yet.
        if (!bBattle || CheckFinishAllHuman() || CheckGoalOrTimeUp_All() || bLinkTimeOut) {
            next = EPlayState_Goal;
        }
        break;
    case EPlayState_Defeat:
        next = EPlayState_Goal;
        break;
    default:
        break;
    }
    return next;
}

void CState::Prepare(EPlayState state) {
    switch (state) {
    case EPlayState_CountDown:
        fTDec_CountDown = COUNT_DOWN;
        fTDec_Rest = pTimeKeeper != nullptr ? pTimeKeeper->GetCheckPointTime(0) : 0.0f;
        break;
    case EPlayState_GoalWait:
        fTSysInc_GoalWait = 0.0f;
        break;
    case EPlayState_Goal:
        fTSysInc_Goal = 0.0f;
        break;
    default:
        break;
    }
}

// Slots beyond the keeper's count are overwritten with NO_TIME, so the goal times in the send
// record keep no value from an earlier step or race.
void CState::WriteFinish() {
    SRaceLinkRecord* send = CRaceLink::GetSend();
    int const slots = pTimeKeeper != nullptr ? pTimeKeeper->GetSlotNum() : 0;
    for (int i = 0; i < SRaceLinkRecord::GRID_SLOTS; ++i) {
        send->fGoalTimeAry[i] = i < slots ? pTimeKeeper->GetGoalTime(i) : SRaceLinkRecord::NO_TIME;
    }
}

// BuildGoalTimeList and the link timeout come before NextState because its tests read their
// results. The state history shifts on unchanged steps too, so eState_ differs from eState just
// for the one step after a change.
void CState::Exec(float playerSpeed) {
    DriveTimers();
    if (IsReversing()) {
        fTInc_Reverse += CElapse::fdT;
    } else {
        fTInc_Reverse = 0.0f;
    }
    if ((eState == EPlayState_CountDown || eState == EPlayState_Run) && pTimeKeeper != nullptr) {
        // Added after the timers and before NextState: if a step brings the rest time to 0 and the
        // keeper grants 20 s in it, NextState sees 20 and stays in Run.
        fTDec_Rest += pTimeKeeper->GetExtendTime();
    }
    BuildGoalTimeList();
    if (fTSysInc_LinkWait > fLinkWaitLimit) {
        bLinkTimeOut = true;
    }
    EPlayState const before = eState;
    EPlayState const next = NextState(playerSpeed);
    if (next != before) {
        Prepare(next);
    }
    eState_2 = eState_;
    eState_ = before;
    eState = next;
    WriteFinish();
}

// Keeping three flags lets IsReversing bridge a gap of up to two clear calls; a third in a row
// makes Exec reset fTInc_Reverse.
void CState::SetReverseFlag(bool reversing) {
    bReverseBuf[2] = bReverseBuf[1];
    bReverseBuf[1] = bReverseBuf[0];
    bReverseBuf[0] = reversing;
}

bool CState::IsReversing() {
    return bReverseBuf[0] || bReverseBuf[1] || bReverseBuf[2];
}

float CState::GetRetireRestTime() {
    if (!bRetireEnable) {
        return RETIRE_TIME;
    }
    return std::max(0.0f, RETIRE_TIME - fTInc_Reverse);
}

char const* CState::GetStateName() {
    return StateName(eState);
}

bool CState::CheckFinishSelf() {
    return pTimeKeeper != nullptr &&
           pTimeKeeper->GetSplitCount() >= pTimeKeeper->GetCheckPointNum();
}

// A slot outside the list counts as having no time, so the answer is then false and GoalWait has
// to end by its other tests.
bool CState::CheckFinishAllHuman() {
    auto const has = [](int slot) {
        return slot >= 0 && slot < SGoalTimeList::SLOTS &&
               GoalTimeList.fTimeAry[slot] <= CTimeKeeper::TIME_VALID;
    };
    if (!has(nMyGrid)) {
        return false;
    }
    for (int i = 0; i < nLxRivalNum; ++i) {
        if (!has(nGridLxRivalAry[i])) {
            return false;
        }
    }
    return true;
}

// With no linked cabinet the loop does not run and the answer is true, so a battle without links
// does not wait.
bool CState::CheckGoalOrTimeUp_All() {
    for (int i = 0; i < CRaceLink::GetLinkedNum(); ++i) {
        if (!IsFinal(CRaceLink::GetRecv(i)->eState)) {
            return false;
        }
    }
    return true;
}

// Prepare zeroes the timer on entering either state, so moving from GoalWait to Goal makes this
// false again for another 0.4 s.
bool CState::CheckSelfRankFix() {
    return (eState == EPlayState_GoalWait && fTSysInc_GoalWait > RANK_FIX_TIME) ||
           (eState == EPlayState_Goal && fTSysInc_Goal > RANK_FIX_TIME);
}

int32_t CState::GetExitSeqId() {
    return bLinkTimeOut ? SEQ_ID_BATTLE_ABORTED : SEQ_ID_NONE;
}

void CState::End() {}

}  // namespace vx
