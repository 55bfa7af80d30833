#pragma once

#include "Zevi/Area/vxAreaRecords.h"
#include "game/car_interface/carConfigFriend.h"

#include <cstdint>

// The race's compiled-in stage tables: where each city's race starts and ends, the grid offsets,
// the rest time, the checkpoint list and the player skill levels.
namespace vx {

constexpr int STAGE_DETAIL_ROWS = 9;
constexpr int SKILL_LEVELS = 7;
constexpr int MAX_CHECK_POINT = 9;

struct SStageDetail {
    EStage eStage;
    int32_t nArea;      // area index of the stage's start
    float fStartOdo;    // mm
    float fStartLat;    // mm
    float fGoalOdo;     // mm
};

// A grid slot's start: odometer and lateral offset from the start point (mm) and start speed
// (mm/s).
struct SStartOfs {
    float fOdo;
    float fLat;
    float fSpeed;
};

struct SSplitTime {
    int32_t nCount;
    float fTimeAry[MAX_CHECK_POINT];  // s granted at each line; the first is the rest time
    float fOdoAry[MAX_CHECK_POINT];   // mm; the last used one is the goal
};

extern SStageDetail const StageDetailAry[STAGE_DETAIL_ROWS];
extern float const vStartOfs_Universal[8][2];
extern float const fRestTimeAry[STAGE_DETAIL_ROWS];
extern float const fGoalSecLevelAry[STAGE_DETAIL_ROWS][SKILL_LEVELS];
extern int32_t const nMaxTgBONumAry[4];
extern int32_t const nTgGridAry[4][5];
extern int32_t const nLxGridAry[4][2];

// Slots outside 0..7 start like slot 0.
SStartOfs GetSeqStartOfs_Universal(int slot);
// Course ids outside 0..8 take row 0 (no stage).
SStageDetail GetStageDetail(enGameCourseId course);
SSplitTime GetSplitTime(enGameMode mode, EStage stage, int unused, bool unusedFlag,
                        float goalOdo, float startOdo);
// 1..8: the first level the lap time is below, 8 when it is below none.
int GetPlayerSkill(enGameCourseId course, float lapTime);

}  // namespace vx
