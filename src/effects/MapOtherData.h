#pragma once

#include <cstdint>

// The animated scenery of the four city maps: which models and motions each city loads and the
// course-line points (Part-10.106 point indices) at which each piece is shown, moved or triggered.
// The data generator places every piece beside the points named here, so the scenery stands where
// these ranges expect it on the course lines.
namespace MapOther {

// A stretch of line points, both ends included; first > last wraps over the start line.
struct stPointRange {
    int32_t first;
    int32_t last;
};

namespace Chicago {
inline constexpr char const* BARRICADE_MODEL = "data/model/stage/chicago_other/Barricade.bin";
inline constexpr int32_t BARRICADE_HIDE_POINT = 23;  // hidden for good from this point on

struct stTrainData {
    char const* model;
    char const* motion;
    int32_t first;  // shown for first <= p < end
    int32_t end;
};
inline constexpr stTrainData TRAIN_DATA = {"data/model/stage/chicago_other/chi_train.bin",
                                           "data/model/stage/chicago_other/chi_train_m.bin", 224, 233};
}  // namespace Chicago

namespace London {
inline constexpr char const* AIRSHIP_MODEL = "data/model/stage/london_other/hikosen_N60.bin";
inline constexpr char const* AIRSHIP_MOTION = "data/model/stage/london_other/hikosen_N60_m.bin";
inline constexpr char const* AIRSHIP_REVERSE_MOTION = "data/model/stage/london_other/hikosen_N60_rev_m.bin";

struct stAirshipFrame {
    int32_t point;
    int32_t frame;  // motion frame to jump to; -1: none
};
inline constexpr stAirshipFrame AIRSHIP_FRAME_LAP1_DATA[2] = {{107, 2000}, {130, -1}};
inline constexpr stAirshipFrame AIRSHIP_FRAME_LAP2_DATA[2] = {{169, 970}, {10, -1}};

inline constexpr char const* FRAME_MODEL = "data/model/stage/london_other/lon_frame.bin";
inline constexpr char const* FRAME_MOTION = "data/model/stage/london_other/lon_frame_m.bin";
inline constexpr char const* GONDORA_MODEL = "data/model/stage/london_other/gondora.bin";
inline constexpr int GONDORA_COUNT = 20;
inline constexpr char const* GONDORA_NODES[GONDORA_COUNT] = {
    "g_1",  "g_2",  "g_3",  "g_4",  "g_5",  "g_6",  "g_7",  "g_8",  "g_9",  "g_10",
    "g_11", "g_12", "g_13", "g_14", "g_15", "g_16", "g_17", "g_18", "g_19", "g_20",
};
struct stWheelArea {
    int32_t first;
    int32_t end;  // excluded
};
inline constexpr stWheelArea FERRIS_WHEEL_AREA[3] = {{0, 1}, {104, 149}, {187, 999}};

inline constexpr char const* BARRICADE_MODEL[2] = {"data/model/stage/london_other/lon_barricade.bin",
                                                   "data/model/stage/london_other/lon_barricade_2.bin"};
inline constexpr stPointRange BARRICADE_RANGE[2] = {{117, 131}, {188, 5}};

inline constexpr char const* BOARD_TEXTURE = "lon_other_01.dds";
}  // namespace London

namespace Sanfrancisco {
struct stTrainData {
    char const* model;
    char const* motion;
    char const* nodes[2];  // the second may be null
    int32_t nodeCount;
    int32_t frame;  // initial motion frame
    int32_t first;  // shown for first <= p < end
    int32_t end;
    int32_t backward;  // initial direction: 0 forward, 1 backward
};
inline constexpr stTrainData TRAIN_DATA[3] = {
    {"data/model/stage/sanfrancisco_other/san_trainA.bin", "data/model/stage/sanfrancisco_other/san_trainA_m.bin",
     {"trainA", nullptr}, 1, 580, 64, 114, 0},
    {"data/model/stage/sanfrancisco_other/san_trainB.bin", "data/model/stage/sanfrancisco_other/san_trainB_m.bin",
     {"trainB1", "trainB2"}, 2, 200, 179, 210, 0},
    {"data/model/stage/sanfrancisco_other/san_trainC.bin", "data/model/stage/sanfrancisco_other/san_trainC_m.bin",
     {"trainC", nullptr}, 1, 830, 250, 271, 1},
};

struct stAirPlaneData {
    char const* model;
    char const* motion;
    int32_t frame;  // initial motion frame
    int32_t point;  // the airplane sets off once the car reaches this point
};
inline constexpr stAirPlaneData AIRPLANE_DATA[8] = {
    {"data/model/stage/sanfrancisco_other/A_1.bin", "data/model/stage/sanfrancisco_other/A_1_m.bin", 630, 333},
    {"data/model/stage/sanfrancisco_other/B_1.bin", "data/model/stage/sanfrancisco_other/B_1_m.bin", 630, 333},
    {"data/model/stage/sanfrancisco_other/A_2.bin", "data/model/stage/sanfrancisco_other/A_2_m.bin", 550, 337},
    {"data/model/stage/sanfrancisco_other/B_2.bin", "data/model/stage/sanfrancisco_other/B_2_m.bin", 550, 337},
    {"data/model/stage/sanfrancisco_other/A_3.bin", "data/model/stage/sanfrancisco_other/A_3_m.bin", 400, 340},
    {"data/model/stage/sanfrancisco_other/B_3.bin", "data/model/stage/sanfrancisco_other/B_3_m.bin", 400, 340},
    {"data/model/stage/sanfrancisco_other/A_4.bin", "data/model/stage/sanfrancisco_other/A_4_m.bin", 370, 353},
    {"data/model/stage/sanfrancisco_other/B_4.bin", "data/model/stage/sanfrancisco_other/B_4_m.bin", 370, 353},
};
inline constexpr char const* AIRPLANE_SMOKE_NODE[8] = {"emitterA1", "emitterA2", "emitterA3", "emitterA4",
                                                       "emitterB1", "emitterB2", "emitterB3", "emitterB4"};
// The stretch over which the airplanes cross the course.
inline constexpr stPointRange AIRPLANE_RANGE = {333, 353};
}  // namespace Sanfrancisco

namespace NewYork {
struct stSearchLightData {
    char const* model;
    char const* motion;
    int32_t first;  // active for first <= p <= last
    int32_t last;
};
inline constexpr stSearchLightData SEARCH_LIGHT_DATA[2] = {
    {"data/model/stage/newyork_other/area7_sl_anim.bin", "data/model/stage/newyork_other/area7_sl_anim_m.bin", 38,
     86},
    {"data/model/stage/newyork_other/area9_sl_anim.bin", "data/model/stage/newyork_other/area9_sl_anim_m.bin", 79,
     108},
};
inline constexpr char const* BOARD_TEXTURE = "ny_road_38.dds";
}  // namespace NewYork

}  // namespace MapOther
