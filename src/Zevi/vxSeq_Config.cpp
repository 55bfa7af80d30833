/*
 * Holds the constant stage and grid tables and the lookups over them. Course and stage ids serve
 * directly as row numbers, and the lookups replace an id outside the tables by row 0, so they
 * always return usable data. The row order is therefore shared by the stage, rest-time and skill
 * tables and must change in all of them together.
 */
#include "Zevi/vxSeq_Config.h"

namespace vx {

namespace {

int Row(int index) {
    return (index >= 0 && index < STAGE_DETAIL_ROWS) ? index : 0;
}

}  // namespace

// Rows are found by position; eStage is not searched, so a row must stay at the index of its
// course id.
SStageDetail const StageDetailAry[STAGE_DETAIL_ROWS] = {
    {EStage_NONE, 0, 50000.0f, 0.0f, 1000000.0f},
    {EStage_Chicago, 1, 10000.0f, 0.0f, 9845000.0f},
    {EStage_London, 2, 10000.0f, 0.0f, 11158555.0f},
    {EStage_SanFrancisco, 3, 100000.0f, 0.0f, 9189000.0f},
    {EStage_NewYork, 4, 10000.0f, 0.0f, 11155760.0f},
    {EStage_RESERVED01, 0, 50000.0f, 0.0f, 1000000.0f},
    {EStage_RESERVED02, 0, 50000.0f, 0.0f, 1000000.0f},
    {EStage_RESERVED03, 0, 50000.0f, 0.0f, 1000000.0f},
    {EStage_TEST, 0, 50000.0f, 0.0f, 1000000.0f},
};

float const vStartOfs_Universal[8][2] = {
    {20.0f, -1000.0f}, {40.0f, 2000.0f},   {0.0f, -4000.0f},    {60.0f, 5000.0f},
    {6220.0f, -2500.0f}, {6240.0f, 500.0f}, {6200.0f, -5500.0f}, {6260.0f, 3500.0f},
};

float const fRestTimeAry[STAGE_DETAIL_ROWS] = {999.0f, 152.0f, 172.0f, 152.0f, 172.0f,
                                               999.0f, 999.0f, 999.0f, 999.0f};

// Times must rise from left to right, because GetPlayerSkill stops at the first one above the lap
// time.
float const fGoalSecLevelAry[STAGE_DETAIL_ROWS][SKILL_LEVELS] = {
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
    {146.0f, 149.0f, 152.1f, 155.3f, 158.6f, 163.1f, 169.2f},
    {165.2f, 168.0f, 170.9f, 174.0f, 177.3f, 181.7f, 187.5f},
    {139.8f, 142.8f, 145.9f, 149.1f, 152.6f, 157.2f, 163.5f},
    {166.3f, 169.3f, 172.4f, 175.7f, 179.2f, 183.7f, 190.0f},
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
    {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f},
};

int32_t const nMaxTgBONumAry[4] = {4, 4, 3, 3};
int32_t const nTgGridAry[4][5] = {
    {6, 5, 2, 1, 0}, {7, 4, 3, 0, 0}, {6, 4, 0, 0, 0}, {7, 5, 1, 0, 0}};
int32_t const nLxGridAry[4][2] = {{1, 2}, {0, 3}, {0, 1}, {1, 0}};

SStartOfs GetSeqStartOfs_Universal(int slot) {
    int const s = (slot >= 0 && slot < 8) ? slot : 0;
    return {vStartOfs_Universal[s][0], vStartOfs_Universal[s][1], 0.0f};
}

SStageDetail GetStageDetail(enGameCourseId course) {
    return StageDetailAry[Row(course)];
}

// Two lines are filled, start and goal. Only the start line grants time: the stage's rest time in
// Single and Battle, 1000 s in other modes. The entries left alone stay 0 from the initialisation.
SSplitTime GetSplitTime(enGameMode mode, EStage stage, int, bool, float goalOdo, float) {
    SSplitTime out{};
    out.nCount = 2;
    bool const raced = mode == enGameMode_Single || mode == enGameMode_Battle;
    out.fTimeAry[0] = raced ? fRestTimeAry[Row(stage)] : 1000.0f;
    out.fOdoAry[0] = 0.0f;
    out.fOdoAry[1] = goalOdo;
    return out;
}

int GetPlayerSkill(enGameCourseId course, float lapTime) {
    float const* levels = fGoalSecLevelAry[Row(course)];
    for (int k = 0; k < SKILL_LEVELS; ++k) {
        // The comparison is strict: on row 1, 150.0 s is not below 146 or 149 but is below 152.1,
        // giving 3, while exactly 146.0 s gives 2.
        if (lapTime < levels[k]) {
            return k + 1;
        }
    }
    return SKILL_LEVELS + 1;
}

}  // namespace vx
