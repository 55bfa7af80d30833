#pragma once

#include "Zevi/vxEPlayState.h"
#include "Zevi/vxSGoalTimeList.h"

#include <cstdint>

namespace vx {

class CTimeKeeper;

// The race's rules: counts the countdown and the rest time down, retires a player who keeps
// driving backwards, stops a player whose time is up and waits at the end for the linked
// cabinets. All static; stepped once per race step on the race's thread.
class CState {
public:
    static constexpr float COUNT_DOWN = 8.16f;        // s
    static constexpr float RETIRE_TIME = 4.0f;        // s held by the reverse limiter
    static constexpr float SLOW_DOWN_TIME = 3.5f;     // s the car may roll out
    static constexpr float STOP_SPEED = 277.77777f;   // mm/s (1 km/h)
    static constexpr float RANK_FIX_TIME = 0.4f;      // s
    // A linked cabinet still racing reaches its end within its rest time plus the roll-out; a
    // wait longer than that plus this margin means the link is lost.
    static constexpr float LINK_WAIT_MARGIN = 10.0f;  // s

    static EPlayState eState;
    static EPlayState eState_;      // before the last Exec
    static EPlayState eState_2;     // before that
    static float fTDec_CountDown;   // s left
    static float fTDec_Rest;        // s left
    static float fTInc_Defeat;
    static float fTInc_Goal;
    static float fTSysInc_SlowDown;
    static float fTSysInc_GoalWait;
    static float fTSysInc_Goal;
    static float fTInc_Reverse;     // s held by the reverse limiter without a break
    static bool bRetireEnable;
    static bool bReverseBuf[3];     // the player car's reverse-limited flag, newest first
    static SGoalTimeList GoalTimeList;
    // Time spent waiting for the linked cabinets in StopWait or GoalWait, its limit, and whether
    // the limit ended the wait.
    static float fTSysInc_LinkWait;
    static float fLinkWaitLimit;
    static bool bLinkTimeOut;

    // keeper: the race's time keeper, initialised before; battle: linked cabinets' states are
    // waited for; myGrid and the linked rivals' grid slots: the humans whose goal times count.
    static void Init(bool retireEnable, EPlayState first, CTimeKeeper* keeper, bool battle,
                     int myGrid, int linkedRivals, int const* linkedRivalGrids);
    // playerSpeed: the player car's planar speed this step (mm/s).
    static void Exec(float playerSpeed);
    static void SetReverseFlag(bool reversing);
    static bool IsReversing();
    static float GetRetireRestTime();
    static char const* GetStateName();
    static bool CheckFinishSelf();
    static bool CheckFinishAllHuman();
    static bool CheckGoalOrTimeUp_All();
    static bool CheckSelfRankFix();
    // The goal time of a grid slot is the measurement of the cabinet that drives its car: this
    // one (-1, every slot after Init but the linked rivals' own) or linked cabinet `linked`.
    static void SetGoalTimeSource(int slot, int linked);
    // The next-sequence id the race ends with: the battle-aborted exit once the wait for the
    // linked cabinets timed out, else the normal end.
    static int32_t GetExitSeqId();
    static void End();

private:
    static void DriveTimers();
    static void BuildGoalTimeList();
    static EPlayState NextState(float playerSpeed);
    static void Prepare(EPlayState state);
    static void WriteFinish();

    static CTimeKeeper* pTimeKeeper;
    static bool bBattle;
    static int nMyGrid;
    static int nLxRivalNum;
    static int nGridLxRivalAry[3];
    static int nGoalSourceAry[SGoalTimeList::SLOTS];  // per grid slot: -1 here, else the linked cabinet
};

}  // namespace vx
