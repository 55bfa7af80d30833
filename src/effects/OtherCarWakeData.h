#pragma once

#include <cstdint>

// Where the traffic of a course appears. Traffic drives each line from lower to higher point
// numbers, towards the player, so a spawn row pairs a course-line point of the player with the
// traffic-line point at which new cars appear; as the player advances, the spawn point falls.
// Tables are by course index: course id 1 (Chicago) to 4 (New York) minus 1.
struct stWakeData {
    int32_t threshold;  // course-line point from which the row holds
    int32_t point;      // traffic-line point; -1: no new traffic
};

struct stWakeDataList {
    stWakeData const* rows;  // in rising threshold order
    int count;
};

inline constexpr stWakeData WakeDataChicago[] = {
    {20, 205}, {30, 197}, {35, 193},  {45, 130},  {64, 105},  {77, 64},  {90, 23},
    {101, 5},  {107, -1}, {270, 123}, {288, 123}, {294, 108}, {302, 97}, {309, 74},
    {316, 51}, {323, 30}, {332, 7},   {340, 0},   {343, 0},   {352, -1},
};
inline constexpr stWakeData WakeDataLondon[] = {
    {95, 32}, {104, 31}, {110, 26}, {113, 16}, {117, 1}, {120, 1}, {125, -1},
};
inline constexpr stWakeData WakeDataSanfrancisco[] = {
    {90, 91}, {106, 91}, {116, 72}, {126, 50}, {134, 26}, {141, -1},
};
inline constexpr stWakeData WakeDataNewyork[] = {
    {1, 10},   {5, -1},   {78, 66},  {84, 54},  {85, 7},   {90, 44},  {95, 29},
    {102, 7},  {105, -1}, {168, 99}, {181, 25}, {191, 92}, {194, 85}, {199, 67},
    {200, 69}, {203, 50}, {206, 30}, {209, 25}, {210, 20},
};

inline constexpr int OTHER_CAR_COURSE_COUNT = 4;
inline constexpr stWakeDataList WAKE_DATA_LIST[OTHER_CAR_COURSE_COUNT] = {
    {WakeDataChicago, static_cast<int>(sizeof WakeDataChicago / sizeof WakeDataChicago[0])},
    {WakeDataLondon, static_cast<int>(sizeof WakeDataLondon / sizeof WakeDataLondon[0])},
    {WakeDataSanfrancisco, static_cast<int>(sizeof WakeDataSanfrancisco / sizeof WakeDataSanfrancisco[0])},
    {WakeDataNewyork, static_cast<int>(sizeof WakeDataNewyork / sizeof WakeDataNewyork[0])},
};

// The six traffic lines of a line model: group node and point-name prefix (points "a_1", ...).
inline constexpr int OTHER_CAR_LINE_COUNT = 6;
inline constexpr char const* OTHER_CAR_LINE_GROUP[OTHER_CAR_LINE_COUNT] = {
    "Line_A", "Line_B", "Line_C", "Line_D", "Line_E", "Line_F",
};
inline constexpr char const* OTHER_CAR_LINE_PREFIX[OTHER_CAR_LINE_COUNT] = {"a_", "b_", "c_", "d_", "e_", "f_"};

// The traffic line model of each course.
inline constexpr char const* OTHER_CAR_LINE_MODEL[OTHER_CAR_COURSE_COUNT] = {
    "data/model/stage/chicago_other/othercar_line.bin",
    "data/model/stage/london_other/othercar_line.bin",
    "data/model/stage/sanfrancisco_other/othercar_line.bin",
    "data/model/stage/newyork_other/othercar_line.bin",
};

// New York's twelve cars already on the lines at the start: car k on line line_pos[k] (0 = A) at
// point car_pos[k].
inline constexpr int OTHER_CAR_INITIAL_COUNT = 12;
inline constexpr int32_t line_pos[OTHER_CAR_INITIAL_COUNT] = {0, 1, 2, 3, 1, 2, 0, 1, 2, 3, 1, 2};
inline constexpr int32_t car_pos[OTHER_CAR_INITIAL_COUNT] = {46, 53, 42, 49, 50, 43, 35, 38, 40, 30, 31, 33};

// The lines a new car may take while the player is at a course point.
struct stOtherCarLines {
    int first;  // line index, 0 = A
    int count;
};

// The traffic-line point at which a new car appears while the player is at coursePoint: the last
// row whose threshold is at most the point, interpolated towards the next row (truncated towards
// zero) when that row has traffic too; -1 for none. courseIndex 0..3; -1 for any other.
int32_t GetWakePoint(int courseIndex, int32_t coursePoint);

// The candidate lines of a course at a course point; none (count 0) for an unknown course.
stOtherCarLines GetCandidateLines(int courseIndex, int32_t coursePoint);
