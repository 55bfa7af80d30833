#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// The race HUD elements' image tables: which placeholder image of an animation draws which UV row
// of the HUD atlases, and which UV rows are the digits and labels shown. The sample data generator
// draws the atlases and animations from the same tables, so the two never drift apart.
namespace nsRaceConsole {

using tReplace = std::pair<int, int>;  // placeholder image id, UV row drawn instead

constexpr int UV_EMPTY = 1;  // draws nothing: blanks a digit

constexpr std::array<tReplace, 16> TIME_REPLACE_TABLE{{{169, 132}, {231, 149}, {131, 154}, {132, 155}, {133, 156},
                                                       {289, 150}, {287, 151}, {288, 152}, {286, 153}, {376, 176},
                                                       {726, 177}, {615, 180}, {232, 178}, {170, 174}, {526, 179},
                                                       {459, 175}}};
constexpr std::array<tReplace, 9> KEEP_REPLACE_TABLE{
    {{134, 282}, {175, 287}, {173, 285}, {177, 289}, {178, 290}, {174, 286}, {176, 288}, {171, 283}, {172, 284}}};
constexpr std::array<tReplace, 9> PUSH_REPLACE_TABLE{
    {{137, 291}, {183, 297}, {185, 299}, {184, 298}, {182, 296}, {179, 292}, {181, 294}, {180, 293}, {233, 295}}};
constexpr std::array<tReplace, 8> METER_REPLACE_TABLE{
    {{60, 215}, {167, 213}, {512, 217}, {513, 200}, {514, 201}, {515, 202}, {215, 210}, {602, 221}}};
constexpr tReplace NEEDLE_REPLACE{283, 214};
constexpr std::array<tReplace, 22> REMAINING_FEAT_REPLACE_TABLE{
    {{460, 98},  {535, 100}, {528, 101}, {532, 102}, {527, 103},  {530, 104},  {534, 105},  {529, 106},
     {879, 99},  {461, 84},  {462, 85},  {463, 86},  {464, 87},   {531, 94},   {877, 261},  {1380, 263},
     {1229, 262}, {609, 222}, {610, 223}, {611, 224}, {612, 225}, {724, 232}}};
constexpr std::array<tReplace, 25> REMAINING_MILE_REPLACE_TABLE{
    {{535, 100}, {528, 101}, {532, 102}, {527, 103}, {530, 104},  {534, 105},  {529, 106}, {879, 99}, {383, 74},
     {384, 75},  {390, 65},  {391, 66},  {728, 95},  {533, 96},   {465, 97},   {1380, 263}, {1229, 262}, {517, 245},
     {518, 246}, {524, 236}, {525, 237}, {878, 244}, {725, 255},  {614, 256},  {457, 257}}};
constexpr std::array<tReplace, 14> START_REPLACE_TABLE{{{965, 339}, {537, 338}, {235, 337}, {1055, 329}, {1180, 330},
                                                        {1181, 331}, {796, 342}, {394, 341}, {158, 340}, {536, 334},
                                                        {195, 332}, {196, 335}, {293, 333}, {294, 336}}};
constexpr std::array<tReplace, 35> STAGE_REPLACE_TABLE{
    {{1048, 343}, {1050, 344}, {952, 350}, {949, 346}, {951, 348}, {948, 345}, {950, 347}, {953, 349}, {954, 352},
     {956, 351},  {881, 353},  {882, 354}, {884, 355}, {883, 356}, {880, 357}, {1052, 359}, {1054, 358}, {958, 360},
     {960, 364},  {957, 362},  {963, 366}, {964, 367}, {961, 361}, {962, 365}, {959, 363}, {1281, 369}, {1283, 368},
     {1252, 373}, {1256, 377}, {1249, 370}, {1253, 374}, {1251, 372}, {1255, 376}, {1250, 371}, {1254, 375}}};
constexpr std::array<tReplace, 14> POS_REPLACE_TABLE{{{169, 132}, {62, 134}, {142, 125}, {375, 199}, {456, 198},
                                                      {224, 142}, {228, 126}, {227, 127}, {229, 128}, {225, 129},
                                                      {230, 130}, {226, 131}, {223, 141}, {61, 133}}};

// First UV row of the ten digits 0 to 9 of each element.
constexpr int TIME_DIGIT_UV = 154;
constexpr int METER_DIGIT_UV = 200;
constexpr int FEET_DIGIT_UV = 222;
constexpr int DISTANCE_DIGIT_UV = 245;

constexpr std::array<int, 4> SHIFT_UV{217, 218, 219, 220};  // gears 1 to 4
constexpr int UV_MPH = 210;
constexpr int UV_MT = 212;
constexpr int UV_AT = 213;
constexpr int UV_NEEDLE = 214;
constexpr int UV_DIAL = 215;
constexpr int UV_REV_LAMP = 221;
constexpr int UV_FEET = 232;
constexpr int UV_METRES = 233;
constexpr int IMAGE_KMH_LABEL = 214;  // a picture of its own, drawn in place of the mph label

constexpr int POS_NUMERAL_UV = 133;    // positions 0 (first) to 7
constexpr int POS_SUFFIX_UV = 141;
constexpr int SKILL_FRAME_UV = 321;    // skills 1 to 8
constexpr int POSITIONS = 8;
constexpr int SKILLS = 8;

// The needle's scale: -127 degrees at rest, 0.0214 degrees per tachometer unit.
constexpr float NEEDLE_REST_DEGREES = -127.0f;
constexpr float NEEDLE_DEGREES_PER_UNIT = 0.0214f;
constexpr float NEEDLE_END_DEGREES = 44.2f;  // about, at 8000

// Placeholder images of the digits and labels the elements change.
constexpr std::array<int, 3> TIME_DIGIT_IMAGES{131, 132, 133};
constexpr std::array<int, 3> METER_DIGIT_IMAGES{513, 514, 515};
constexpr std::array<int, 4> FEET_DIGIT_IMAGES{609, 610, 611, 612};
constexpr int GEAR_IMAGE = 512;
constexpr int UNIT_IMAGE = 215;
constexpr int GEARBOX_IMAGE = 167;
constexpr int NEEDLE_PLACE_IMAGE = 75;
constexpr int FEET_UNIT_IMAGE = 724;
constexpr int DISTANCE_SINGLE_IMAGE = 517;
constexpr int DISTANCE_PLURAL_IMAGE = 518;

// Animation numbers.
constexpr int ANIME_KEEP = 11;
constexpr int ANIME_METER = 12;
constexpr int ANIME_NEEDLE = 13;
constexpr int ANIME_POS = 17;
constexpr int ANIME_PUSH = 18;
constexpr int ANIME_FEET = 19;
constexpr int ANIME_MILE = 20;
constexpr int ANIME_TIME = 22;
constexpr int ANIME_START = 29;
constexpr std::array<int, 4> ANIME_CITY{32, 33, 31, 30};  // courses 1 Chicago, 2 London, 3 San Francisco, 4 New York

// The road signs: the shadow and the face placeholder on the caution sheet; the face's UV row per
// sign id 0 to 14.
constexpr std::array<tReplace, 2> CAUTION_REPLACE_TABLE{{{601, 281}, {600, 264}}};
constexpr int SIGN_FACE_IMAGE = 600;
constexpr int CAUTION_SHEET = 66;
constexpr std::array<int, 15> SIGN_FACE_UV{1, 270, 271, 272, 273, 266, 267, 268, 269, 264, 265, 274, 275, 276, 277};
constexpr int CORNER_GUIDE_SOUND = 34;

// The finish banner's two flashes.
constexpr std::array<tReplace, 2> FINISH_REPLACE_TABLE{{{1055, 329}, {1180, 330}}};
// The finishing position's pictures by rank 0 (first) to 7: the place, its added light, its blur.
constexpr std::array<int, 8> FINISH_POS_IMAGES{118, 119, 120, 121, 122, 123, 124, 125};
constexpr std::array<int, 8> FINISH_POS_ADD_IMAGES{269, 270, 271, 272, 273, 274, 275, 276};
constexpr std::array<int, 8> FINISH_POS_BLUR_IMAGES{366, 367, 368, 369, 370, 371, 372, 373};

// The nitro gauge: its frame, the flame over the burning shot, and each shot.
constexpr std::array<tReplace, 14> NITRO_LAYOUT_REPLACE_TABLE{{{168, 191}, {141, 183}, {285, 182}, {217, 184},
                                                               {603, 192}, {604, 193}, {605, 194}, {606, 195},
                                                               {607, 196}, {608, 197}, {216, 185}, {220, 186},
                                                               {219, 187}, {218, 188}}};
constexpr std::array<tReplace, 21> NITRO_FIRE_REPLACE_TABLE{
    {{236, 320}, {295, 300}, {296, 301}, {297, 302}, {298, 303}, {299, 304}, {300, 305}, {301, 306},
     {302, 307}, {303, 308}, {304, 309}, {305, 310}, {306, 311}, {307, 312}, {308, 313}, {309, 314},
     {310, 315}, {311, 316}, {312, 317}, {313, 318}, {237, 319}}};
constexpr std::array<tReplace, 8> NITRO_PART_REPLACE_TABLE{
    {{285, 182}, {603, 192}, {604, 193}, {605, 194}, {606, 195}, {607, 196}, {608, 197}, {284, 181}}};
constexpr int NITRO_FULL_IMAGE = 285;   // a shot in stock
constexpr int NITRO_EMPTY_IMAGE = 284;  // a used shot
constexpr int NITRO_SHOTS = 3;
constexpr float NITRO_SHOT_STEP = 60.0f;  // px between the shots

// The race's music: two tracks per course 1 to 4, alternating from race to race; and the voices
// after the goal (two for a win, two for the other places).
constexpr std::array<int, 8> RACE_BGM{5, 6, 7, 8, 3, 4, 1, 2};
constexpr int FINISH_MUSIC = 9;
constexpr std::array<int, 4> FINISH_VOICE{208, 209, 210, 211};

constexpr int ANIME_FINISH = 8;
constexpr int ANIME_FINISH_POS = 9;
constexpr int ANIME_CAUTION = 10;
constexpr int ANIME_NITRO = 14;
constexpr int ANIME_NITRO_FIRE = 15;
constexpr int ANIME_NITRO_PART = 16;

// A distance in the engine's float truncated toward zero to an int: the engine leaves the largest
// float (or, in a broken record, a NaN) where it has no distance, so saturate first.
inline int SaturatedTruncate(double value) {
    if (std::isnan(value)) {
        return std::numeric_limits<int>::max();
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

inline int ClampDigit(int digit) {
    return digit < 0 ? 0 : (digit > 9 ? 9 : digit);
}

}  // namespace nsRaceConsole
