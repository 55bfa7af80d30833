/*
 * Holds the constant tables that tie a course to its light settings file, its street-light model
 * and the lighting rows of its breakable objects. One course index picks an entry from each table
 * in nsCourseLight. The street-light entry then leads to an array of groups, where the node name
 * links a row to the model and the two points say where on the course it applies. The group arrays
 * come first because POINT_LIGHT_DATA takes their addresses and counts.
 */
#pragma once

#include <cstdint>

// The coloured street lights of the two night-lit courses. Each row names a group node of the
// course's light model; the group's child nodes are the lamp positions, and the row gives their
// colours and the course-line points over which the group counts as near the car. A first point
// above the last point is a range read from the smaller to the larger.
struct stPointNodeGroup {
    // Has to match the node name in the light model exactly, as it is the only link between the
    // two. The name does not set the colour: chikaG_R00G00B00 has the diffuse 0.5, 0.35, 0, so a
    // colour is changed in the arrays below.
    char const* name;
    // Red, green, blue and alpha; alpha is 1 in every row of both tables, for all three colours.
    float diffuse[4];
    // Black in most rows. Where a New York row sets it, it is 0.32 of the diffuse (0.64 gives
    // 0.2048), except in C10 and C18, which have values of their own.
    float ambient[4];
    // Black in every row of both tables, so no group asks for a highlight.
    float specular[4];
    // Ranges may overlap, so several groups can apply at once: Chicago's point 138 lies in the
    // ranges of chikaC, chikaD, chikaH, chikaJ, chikaK and chikaL.
    int32_t first;  // course-line point
    int32_t last;   // course-line point
};

// Sizes the array: a row added without raising it does not compile, while a row removed without
// lowering it leaves a zeroed entry with a null name at the end.
inline constexpr int POINT_NODE_GROUP_CHICAGO_COUNT = 12;
// Rows are not sorted by point: chikaF starts at 206 and chikaG after it at 113, so a search has
// to look at every row.
inline constexpr stPointNodeGroup POINT_NODE_GROUP_CHICAGO[POINT_NODE_GROUP_CHICAGO_COUNT] = {
    {"chikaA_R07G04B00", {0.35f, 0.2f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 108, 113},
    {"chikaC_R07G05B04", {0.35f, 0.25f, 0.2f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 128, 139},
    {"chikaD_R10G05B00", {0.5048f, 0.2754f, 0.1024f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 178},
    {"chikaE_R07G07B07", {0.35f, 0.35f, 0.3497f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 188, 199},
    {"chikaF_R10G07B00", {0.7983f, 0.4046f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 206, 210},
    {"chikaG_R00G00B00", {0.5f, 0.35f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 113, 118},
    {"chikaH_R00G00B00", {0.7489f, 0.3472f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 157},
    {"chikaI_R00G00B00", {0.0014f, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 113, 118},
    {"chikaJ_R00G00B00", {0.7501f, 0.3543f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 178},
    {"chikaK_R00G00B00", {0.7501f, 0.3543f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 179},
    {"chikaL_R00G00B00", {0.7358f, 0.7426f, 0.7357f, 1}, {0.1019f, 0.0962f, 0.1f, 1}, {0, 0, 0, 1}, 137, 179},
    {"chikaM_R00G00B00", {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 209, 210},
};

// Shop fronts and signs: warm white (R08G07B04), cool white (R07G07B07), teal (R04G08B08), sodium
// lamps (R00G00B00) and the red, green and blue neon of the squares (groups 15 to 20).
inline constexpr int POINT_NODE_GROUP_NEWYORK_COUNT = 60;
// In many rows the diffuse is 0.064 times the digits in the name: R08G07B04 gives 0.512, 0.448,
// 0.256. This is no fixed rule, as A1 differs slightly and the R00G00B00 rows take one of three
// amber tones instead, so the numbers in the row are what counts.
inline constexpr stPointNodeGroup POINT_NODE_GROUP_NEWYORK[POINT_NODE_GROUP_NEWYORK_COUNT] = {
    {"A1_R08G07B04", {0.5131f, 0.4513f, 0.296f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 190, 206},
    {"C2_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 208, 1},
    {"A3_R08G07B04", {0.512f, 0.448f, 0.256f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0},
    {"Z3_R08G09B06", {0.512f, 0.576f, 0.384f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0},
    {"A4_R08G07B04", {0.512f, 0.448f, 0.256f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 21, 37},
    {"B5_R04G08B08", {0.256f, 0.512f, 0.512f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 43, 53},
    {"C5_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 35, 44},
    {"B6_R04G08B08", {0.256f, 0.512f, 0.512f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 53, 71},
    {"C6_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 52, 58},
    {"D6_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 62, 70},
    {"E6_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 58, 63},
    {"B7_R04G08B8", {0.256f, 0.512f, 0.512f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 70, 83},
    {"A8_R08G07B04", {0.512f, 0.448f, 0.256f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 84, 96},
    {"A9_R08G07B04", {0.512f, 0.448f, 0.256f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 96, 109},
    {"C9_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 96, 106},
    {"C10_R07G07B07", {0.7646f, 0.7365f, 0.6388f, 1}, {0.2557f, 0.2396f, 0.2041f, 1}, {0, 0, 0, 1}, 107, 122},
    {"D10_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 107, 112},
    {"A11_R08G07B04", {0.512f, 0.448f, 0.256f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 121, 129},
    {"C11_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 121, 138},
    {"B12_R04G08B08", {0.256f, 0.512f, 0.512f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 147},
    {"C12_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 148, 152},
    {"B13_R04G08B08", {0.256f, 0.512f, 0.512f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 157, 169},
    {"C13_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 157, 169},
    {"D13_R10G08B05", {0.64f, 0.512f, 0.32f, 1}, {0.2048f, 0.1638f, 0.1024f, 1}, {0, 0, 0, 1}, 158, 165},
    {"C14_R07G07B07", {0.448f, 0.448f, 0.448f, 1}, {0.1434f, 0.1434f, 0.1434f, 1}, {0, 0, 0, 1}, 168, 189},
    {"A15_R10G00B00", {0.64f, 0, 0, 1}, {0.2048f, 0, 0, 1}, {0, 0, 0, 1}, 3, 13},
    {"B15_R00G10B00", {0, 0.64f, 0, 1}, {0, 0.2048f, 0, 1}, {0, 0, 0, 1}, 3, 22},
    {"C15_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 12, 20},
    {"A16_R10G00B00", {0.64f, 0, 0, 1}, {0.2048f, 0, 0, 1}, {0, 0, 0, 1}, 65, 76},
    {"B16_R00G10B00", {0, 0.64f, 0, 1}, {0, 0.2048f, 0, 1}, {0, 0, 0, 1}, 79, 85},
    {"C16_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 75, 80},
    {"D16_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 91, 94},
    {"E16_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 93, 97},
    {"F16_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 84, 86},
    {"G16_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 83, 93},
    {"H16_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 71, 74},
    {"I16_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 64, 68},
    {"J16_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 66, 70},
    {"K16_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 74, 82},
    {"L16_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 85, 91},
    {"A17_R10G00B00", {0.64f, 0, 0, 1}, {0.2048f, 0, 0, 1}, {0, 0, 0, 1}, 128, 156},
    {"B17_R00G10B00", {0, 0.64f, 0, 1}, {0, 0.2048f, 0, 1}, {0, 0, 0, 1}, 131, 136},
    {"A18_R00G10B00", {0, 0.64f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 177, 203},
    {"B18_R10G00B00", {0.64f, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 181, 192},
    {"C18_R00G00B10", {0.0512f, 0.2749f, 0.3871f, 1}, {0.2023f, 0.2377f, 0.2206f, 1}, {0, 0, 0, 1}, 192, 209},
    {"A19_R10G10B10", {0.64f, 0.64f, 0.64f, 1}, {0.2048f, 0.2048f, 0.2048f, 1}, {0, 0, 0, 1}, 193, 196},
    {"B19_R10G10B00", {0.64f, 0.64f, 0, 1}, {0.2048f, 0.2048f, 0, 1}, {0, 0, 0, 1}, 154, 158},
    {"C19_R00G10B00", {0, 0.64f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 22, 24},
    {"D19_R00G10B00", {0, 0.64f, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 23, 26},
    {"A20_R10G10B10", {0.64f, 0.64f, 0.64f, 1}, {0.2048f, 0.2048f, 0.2048f, 1}, {0, 0, 0, 1}, 29, 35},
    {"B20_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 38, 45},
    {"C20_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 137, 139},
    {"D20_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 195, 197},
    {"E20_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 192, 208},
    {"H20_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 69, 72},
    {"I20_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 132, 138},
    {"K20_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 130, 136},
    {"M20_R00G00B00", {0.6f, 0.38f, 0.12f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 151, 155},
    {"P20_R00G00B00", {0.52f, 0.36f, 0.16f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0, 4},
    {"Q20_R00G00B00", {0.66f, 0.44f, 0.18f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 206, 209},
};

// The light files of a course, by course id 1 (Chicago) to 4 (New York) minus 1.
namespace nsCourseLight {

// Size of the parallel tables below, which must keep the same course order. Valid indices are 0 to
// 3, so an id has to be known to be 1 to 4 before 1 is taken off: id 0 would give -1, outside the
// arrays.
inline constexpr int COURSE_COUNT = 4;

inline constexpr char const* CSV_FILES[COURSE_COUNT] = {
    "data/csv/race/light/light_chicago.csv",
    "data/csv/race/light/light_london.csv",
    "data/csv/race/light/light_sanfrancisco.csv",
    "data/csv/race/light/light_newyork.csv",
};

// The street-light model and its groups; none on London and San Francisco.
struct stPointLightData {
    // Null for a course without street lights; groups is then null and groupCount 0 as well, so a
    // loop over the count does nothing.
    char const* model;
    // Points at one of the constant arrays above, which last as long as the program; it is not to
    // be freed.
    stPointNodeGroup const* groups;
    int groupCount;
};
// Id 1 finds 12 groups at index 0 and id 4 finds 60 at index 3; the empty rows between keep the
// index aligned.
inline constexpr stPointLightData POINT_LIGHT_DATA[COURSE_COUNT] = {
    {"data/model/stage/chicago_other/light_RGB.bin", POINT_NODE_GROUP_CHICAGO, POINT_NODE_GROUP_CHICAGO_COUNT},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {"data/model/stage/newyork_other/ny_light_RGB.bin", POINT_NODE_GROUP_NEWYORK, POINT_NODE_GROUP_NEWYORK_COUNT},
};

// The breakable objects' lighting rows: the file and how many rows are read from it (0: the file
// is not read).
inline constexpr char const* BREAK_OBJECT_LIGHTING_FILES[COURSE_COUNT] = {
    "data/csv/break_object_light/chicago_lighting.csv",
    "data/csv/break_object_light/london_lighting.csv",
    "data/csv/break_object_light/sanfrancisco_lighting.csv",
    "data/csv/break_object_light/new_york_lighting.csv",
};
// The count, not the path, tells whether a file is read: London and San Francisco have a path
// listed but 0 rows.
inline constexpr int OBJECT_LIGHT_SETTING_ROWS[COURSE_COUNT] = {6, 0, 0, 20};

}  // namespace nsCourseLight
