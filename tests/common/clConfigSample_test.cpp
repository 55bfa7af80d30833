/*
 * Checks the text from MakeSampleConfigTable in two ways: as a CSV table with unique keys, and
 * through the values clConfig takes from it. One macro list of field names drives both tests,
 * turned into key strings in the first and into member accesses in the second. The second test
 * builds one clConfig from the sample and one from a bare header and expects equal fields, both
 * read from data/csv/config.csv below a temporary working directory.
 */
#include "common/clCSVObject.h"
#include "common/clConfig.h"
#include "support/TempDir.h"
#include "toolkit/SampleConfigTable.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

// An entry has to be a key in the table and a clConfig member of the same spelling, since one
// expansion turns it into a string and the other into a member access. EFFECT_FULL is not in the
// list and is checked by itself.
#define CONFIG_FIELDS(X)                                                                      \
    X(USE_DRAW_SHADER) X(USE_JAMMA_DEVICE) X(USE_CAMERA_DEVICE) X(USE_MOUSE_DEVICE)           \
    X(USE_KEY_PAD_BOARD_DEVICE) X(STR_BRAKE_DIGITAL) X(STR_STEERING_MARGIN)                   \
    X(STR_ACCEL_MARGIN) X(USE_STR_DEVICE_LOG) X(CAMERA_DEBUG) X(USE_BOOT_RUN)                 \
    X(USE_RACE_SOUND) X(USE_SYNC_CONTROL) X(FRAME_RATE) X(USE_PERFORMANCE_BAR)                \
    X(USE_GHOST_LOG) X(VIDEO_XSIZE) X(VIDEO_YSIZE) X(RENDER_3D_XSIZE) X(RENDER_3D_YSIZE)      \
    X(MAIN_XSIZE) X(MAIN_YSIZE) X(MAP_MESH_FAR_CLIP) X(USE_CAR_SHADER) X(CAR_LDR_SCALE)       \
    X(USE_MAP_SHADER) X(USE_OTHER_CAR_SHADER) X(USE_EFFECT_OBJECT_SHADER)                     \
    X(CALC_MAP_POSTURE) X(MAP_MESH_MAX) X(ALL_CAR_SELECT) X(SMOKE_RATE_PARM)                  \
    X(SPARK_RATE_PARM) X(BLACKMARK_RATE_PARM) X(NITRO_FIRE_RATE_PARM) X(BURNOUT_RATE_PARAM)   \
    X(RIVAL_CAR_OVER_WRITE) X(FINISH_CALL) X(RIVAL_SMOKE) X(RIVAL_SPARK) X(RIVAL_BLACKMARK)   \
    X(RIVAL_NITRO_FIRE) X(RIVAL_BURNOUT) X(RIVAL_BURNOUT_MEMBER) X(USE_TIRE_SHADER)           \
    X(USE_LOD_CAR) X(CHANGE_LOD_CAR_HIGH) X(CHANGE_LOD_CAR_MIDDLE) X(CHANGE_LOD_CAR_LOW)      \
    X(CANCEL_CAR_ENV_MAP) X(CANCEL_CAR_SPECULAR) X(USE_CAR_ENV_MAP) X(USE_LOD_CAR_BODY)       \
    X(USE_LOD_CAR_TIRE) X(FLEXIBLE_LOD) X(USE_EFFECT_BLUR) X(USE_EFFECT_TONE_MAP)             \
    X(USE_MAP_FOG) X(USE_MAP_ALPHA) X(USE_MAP_ENV_MAP) X(USE_INDEX_MESH)                      \
    X(MENU_LIGHT_CONTROL) X(USE_CORVETTE_LOC_TEST) X(USE_STREAM_ASSERT)

void WriteConfig(std::string const& text) {
    // The path is relative, so the caller must already have moved into a temporary directory.
    boost::filesystem::create_directories("data/csv");
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // clConfig reads it.
    std::ofstream("data/csv/config.csv", std::ios::binary | std::ios::trunc) << text;
}

// The configuration as read from the given table text.
std::unique_ptr<clConfig> ReadConfig(std::string const& text) {
    WriteConfig(text);
    auto config = std::unique_ptr<clConfig>(new clConfig());
    // The constructor registers the object as the singleton. Clearing the pointer leaves the
    // unique_ptr as sole owner and lets a second configuration be built beside the first.
    clConfig::sm_instance = nullptr;
    return config;
}

}  // namespace

TEST(SampleConfig, HoldsEveryKeyOnceUnderAValueColumn) {
    clCSVObject table;
    table.loadString(nsToolkit::MakeSampleConfigTable());
    int const valueColumn = table.getRowNo("Value");
    ASSERT_EQ(1, valueColumn);
    std::set<std::string> keys;
    for (auto const& row : table.getSheet()) {
        // insert() gives false in second when the key is already in the set.
        EXPECT_TRUE(keys.insert(row.at(0)).second) << "duplicate " << row.at(0);
    }
#define EXPECT_KEY(name) EXPECT_EQ(1u, keys.count(#name)) << #name;
    CONFIG_FIELDS(EXPECT_KEY)
#undef EXPECT_KEY
    EXPECT_EQ(1u, keys.count("EFFECT_FULL"));
}

TEST(SampleConfig, ReadsBackAsTheDefaultsOfATableWithoutRows) {
    TempDir dir;
    // Declared after dir, so it is destroyed first, while the directory still exists.
    ScopedWorkingDirectory const cwd(dir.path());
    auto const sample = ReadConfig(nsToolkit::MakeSampleConfigTable());
    // A header without rows gives the row-missing defaults, which differ from those of a missing
    // file.
    auto const defaults = ReadConfig("Key,Value\n");
#define EXPECT_SAME(name) EXPECT_EQ(defaults->name, sample->name) << #name;
    CONFIG_FIELDS(EXPECT_SAME)
#undef EXPECT_SAME
    EXPECT_EQ(1360, sample->MAIN_XSIZE);
    EXPECT_EQ(768, sample->MAIN_YSIZE);
    EXPECT_EQ(55, sample->FRAME_RATE);
    // Fixed numbers back up the comparison, which would also pass if both reads fell back to the
    // file-missing defaults. Those have this flag false and MAIN_XSIZE at 1120.
    EXPECT_TRUE(sample->USE_KEY_PAD_BOARD_DEVICE);
    EXPECT_FLOAT_EQ(350.0f, sample->CANCEL_CAR_ENV_MAP);
    EXPECT_FLOAT_EQ(-1.0f, sample->SMOKE_RATE_PARM);
    EXPECT_FALSE(sample->RIVAL_SMOKE);
    EXPECT_TRUE(sample->checkScreenSizes(nullptr));
}
