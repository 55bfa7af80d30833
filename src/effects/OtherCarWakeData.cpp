/*
 * Looks up, from the player's course-line point, where new traffic appears and which lines it may
 * take; neither lookup keeps state.
 */
#include "effects/OtherCarWakeData.h"

int32_t GetWakePoint(int courseIndex, int32_t coursePoint) {
    if (courseIndex < 0 || courseIndex >= OTHER_CAR_COURSE_COUNT) {
        return -1;
    }
    stWakeDataList const& list = WAKE_DATA_LIST[courseIndex];
    // Searching from the end finds the highest threshold reached; below the first threshold the
    // loop runs out and the result is -1.
    for (int i = list.count - 1; i >= 0; --i) {
        stWakeData const& row = list.rows[i];
        if (row.threshold > coursePoint) {
            continue;
        }
        // A negative point is a marker, so it is never blended with a real one.
        if (row.point < 0 || i + 1 >= list.count || list.rows[i + 1].point < 0) {
            return row.point;
        }
        // Chicago at point 40: 193 + (130 - 193) * 5 / 10 = 161.5, which becomes 161.
        stWakeData const& next = list.rows[i + 1];
        // Single precision and truncation towards zero decide the point a fraction lands on.
        float const rise = static_cast<float>(next.point - row.point) *
                           static_cast<float>(coursePoint - row.threshold) /
                           static_cast<float>(next.threshold - row.threshold);
        return static_cast<int32_t>(static_cast<float>(row.point) + rise);
    }
    return -1;
}

stOtherCarLines GetCandidateLines(int courseIndex, int32_t coursePoint) {
    switch (courseIndex) {
        case 0:
            return coursePoint >= 35 && coursePoint <= 110 ? stOtherCarLines{0, 4} : stOtherCarLines{4, 2};
        case 1:
            return {0, 1};
        case 2:
            return {0, 6};
        case 3:
            return coursePoint >= 70 && coursePoint <= 110 ? stOtherCarLines{4, 2} : stOtherCarLines{0, 4};
        default:
            return {0, 0};
    }
}
