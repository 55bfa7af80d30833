// The generated sample tree's car effect data: what the start smoke, the car lights and the tyre
// smoke on snow read from it.
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clGroundColl.h"
#include "effects/clCarEffectData.h"
#include "effects/clStartSmoke.h"
#include "game/clCarConstructParam.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks, without a GL window, that the generated sample tree holds usable data for three car
// effects. Each test reads files below m_root with the game's own readers (the start smoke sheet,
// the per-car effect data, the ground collision files) and then asserts on the parsed values.
// SetUp must find the tree and create the CSV cache first, and TearDown drops that cache so that
// each test starts with a fresh one.
class CarEffectSample : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = SampleTreeRoot();
        // A fatal failure here skips the test body, but gtest still runs TearDown.
        ASSERT_FALSE(m_root.empty());
        new clCSVObjectManager(16);
    }
    void TearDown() override { teSingleton<clCSVObjectManager>::destroyInstance(); }

    std::string m_root;
};

TEST_F(CarEffectSample, EveryCourseHasAVisibleStartSmokeOnBothRearWheels) {
    clCSVObject sheet(m_root + "/" + clStartSmoke::FILE_PATH);
    ASSERT_TRUE(sheet.isOpen());
    clStartSmoke::Params params;
    clStartSmoke::ReadParams(&sheet, &params);
    for (int course = 0; course < 4; ++course) {
        for (int side = 0; side < 2; ++side) {
            for (int phase = 0; phase < 3; ++phase) {
                auto const& block = params[static_cast<std::size_t>(course)][static_cast<std::size_t>(side)];
                // The phases of one wheel lie side by side in its block, so a cell's index is the
                // phase's first column plus its offset: the length cell of phase 2 is at 2 *
                // PHASE_COLUMNS + 26.
                int const at = phase * clStartSmoke::PHASE_COLUMNS;
                EXPECT_GT(block[static_cast<std::size_t>(at + 26)].x, 0.0f) << "the phase's length cell " << course << side << phase;
                EXPECT_GT(block[static_cast<std::size_t>(at + 27)].x, 0.0f) << "the cell of frames between bursts";
                EXPECT_GT(block[static_cast<std::size_t>(at + 28)].x, 0.0f) << "puffs per burst";
                EXPECT_GT(block[static_cast<std::size_t>(at + 8)].x, 0.0f) << "scale";
                EXPECT_GT(block[static_cast<std::size_t>(at + 16)].w, 0.0f) << "alpha";
            }
        }
    }
}

TEST_F(CarEffectSample, EveryCarNamesALightModelOfThePreloadForBothBodies) {
    // The model paths are relative, starting at data/, so the file check below only finds them
    // with the tree's root as the working directory.
    ScopedWorkingDirectory const cwd(m_root);
    std::set<std::string> paths;
    for (int car = 1; car <= 8; ++car) {
        for (int aero : {1, 2}) {
            clCarConstructParam param;
            param.SetCarId(car);
            param.SetAeroId(aero);
            clCarEffectData const data(param);
            std::string const path = data.GetLightModelPath();
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << car << " " << aero << " " << path;
            paths.insert(path);
            EXPECT_LT(data.GetTailLightParam(0).ScaleY, 1.0f) << "the tail lights are read, car " << car;
        }
    }
    // 8 cars times 2 bodies give 16 paths only if no two bodies share a model, because the set
    // drops duplicates.
    EXPECT_EQ(paths.size(), 16u);
    EXPECT_EQ(paths.count("data/model/effect/ef_fgt/ef_fgt_lmap.bin"), 1u);
}

// Faces with attribute 2 under the tyres throw up snow, with 64 dead leaves: only New York has
// snow and only San Francisco leaves, each on some stretches only.
TEST_F(CarEffectSample, OnlyNewYorkHasSnowAndOnlySanFranciscoLeafCoveredGroundAndNotAllOfIt) {
    for (int course = 1; course <= 4; ++course) {
        std::ifstream in(m_root + "/" + clGroundColl::FILE_NAME[course - 1][0], std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        std::vector<uint8_t> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stGroundCollFile view;
        std::string error;
        ASSERT_TRUE(clGroundColl::mapping(bytes, &view, &error)) << course << ": " << error;
        int snow = 0;
        int leaves = 0;
        int road = 0;
        for (stGroundColl const& cell : view.cells) {
            for (int32_t i = 0; i < cell.faceCount; ++i) {
                stGroundCollPlane face;
                // Faces that cannot be read or carry a negative attribute are left out of all
                // three counts.
                if (!view.face(cell, i, &face) || face.attribute < 0) continue;
                (face.attribute == 2 ? snow : face.attribute == 64 ? leaves : road) += 1;
                EXPECT_TRUE(face.attribute == 0 || face.attribute == 2 || face.attribute == 64)
                    << course << " " << face.attribute;
            }
        }
        // Comparing two truth values checks both directions: course 4 must have snow and the other
        // three must have none.
        EXPECT_EQ(snow > 0, course == 4) << course;
        EXPECT_EQ(leaves > 0, course == 3) << course;
        // On courses 1 and 2 this asks only for some road, as both other counts are 0 there; it
        // also fails for a file without faces.
        EXPECT_GT(road, snow + leaves) << course;
    }
}

}  // namespace
