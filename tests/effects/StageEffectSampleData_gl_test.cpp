// The generated sample tree's stage effect data: New York's steam vents and San Francisco's leaves.
#include "common/MathUtil.h"
#include "draw/DrawTestSupport.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/clLeavesManager.h"
#include "effects/clStageSteamer.h"
#include "graphics/clMatrixStack.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "toolkit/CourseGeometry.h"
#include "toolkit/SteamVents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Models are built with their vertex buffers: a context is needed.
class StageEffectSample : public GLTest {};

// Every placement model gives at least one emitter, and every emitter stands on the road within
// reach of the course line between points 20 and 50, where the steam acts.
TEST_F(StageEffectSample, EachSteamPlacementModelPutsVentsOnNewYorksRoadBetweenPoints20And50) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    ScopedWorkingDirectory const cwd(root);
    nsToolkit::stCourse course;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourse(4, &course, &error)) << error;
    std::vector<float> xyz;
    std::vector<double> az;
    nsToolkit::CourseLinePoints(course, &xyz, &az);
    ASSERT_GT(xyz.size() / 3, 51u);
    float const halfWidth = static_cast<float>(course.source.width * nsToolkit::DISPLAY_PER_MM);
    for (int k = 0; k < 2; ++k) {
        clDrawObject area(clStageSteamer::AREA_MODEL[k], false, true, false, enCourseId(0));
        std::vector<clStageSteamer::stSteParam> emitters;
        clStageSteamer::CollectEmitters(
            clStageSteamer::AREA_NODE[k],
            [&area](std::string const& name, clVector3f& position) {
                clDrawNode const* const node = area.getNamedNode2(name.c_str());
                if (node == nullptr) return false;
                position = clVector3f((*node->getMatrix())[12], (*node->getMatrix())[13], (*node->getMatrix())[14]);
                return true;
            },
            emitters);
        EXPECT_GE(emitters.size(), 1u) << clStageSteamer::AREA_MODEL[k];
        for (clStageSteamer::stSteParam const& e : emitters) {
            int nearest = -1;
            float best = 1e30f;
            for (std::size_t i = 0; i < xyz.size() / 3; ++i) {
                float const d = std::hypot(xyz[i * 3] - e.position.x, xyz[i * 3 + 2] - e.position.z);
                if (d < best) {
                    best = d;
                    nearest = static_cast<int>(i);
                }
            }
            EXPECT_GE(nearest, clStageSteamer::FIRST_POINT) << k;
            EXPECT_LE(nearest, clStageSteamer::LAST_POINT) << k;
            // Line points are 20 m apart: a vent lies at most half a step along and within the road across.
            EXPECT_LT(best, std::hypot(100.0f, halfWidth)) << k;
            EXPECT_NEAR(e.position.y, xyz[static_cast<std::size_t>(nearest) * 3 + 1], 20.0f) << k;
        }
    }
}

int Luma(stRGBA p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// Seen from straight above, New York's road shows a grated plate (rows of dark slots in an iron
// rim) under every steam vent, and plain asphalt a plate's length further along.
TEST_F(StageEffectSample, NewYorksRoadShowsAVentPlateUnderEverySteamVent) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    nsDrawTest::clDrawEnvironment const environment;
    ScopedWorkingDirectory const cwd(root);
    nsToolkit::stCourse course;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourse(nsToolkit::STEAM_VENT_COURSE, &course, &error)) << error;
    std::vector<std::unique_ptr<clDrawObject>> roads;
    for (int piece = 1;; ++piece) {
        std::string const path = "data/model/stage/newyork/ny_road_" + std::to_string(piece) + ".bin";
        if (!std::filesystem::is_regular_file(path)) break;
        roads.push_back(std::make_unique<clDrawObject>(path.c_str(), false, false, false, enCourseId(0)));
    }
    ASSERT_GT(roads.size(), 1u);
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clMatrix44f projection;
    CreatePerspectiveMatrix(&projection, 60.0f, 1.0f, 5.0f, 500.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, projection);
    ms.LoadIdentity(MATRIX_MODEL);
    glViewport(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    int vents = 0;
    for (int area = 0; area < nsToolkit::STEAM_VENT_AREAS; ++area) {
        for (std::array<float, 3> const& vent : nsToolkit::SteamVentPositions(course, area)) {
            // 25 units over the vent, looking down with +z up the picture.
            clMatrix44f view;
            CreateLookAtMatrix(&view, vent[0], vent[1] + 25.0f, vent[2], vent[0], vent[1], vent[2], 0.0f, 0.0f, 1.0f);
            ms.LoadMatrix(MATRIX_VIEW, view);
            ClearWindow(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_DEPTH_BUFFER_BIT);
            for (auto const& road : roads) road->draw(false, true, true);
            RgbaImage const image = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
            std::string const name = "ny_vent_plate_" + std::to_string(vents);
            if (char const* dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
            // The plate (14 x 10 units) fills the middle third; slots are far darker than the rim.
            int const c = GLTestWindow::WIDTH / 2;
            int darkest = 255;
            int brightest = 0;
            for (int y = c - 8; y <= c + 8; ++y) {
                for (int x = c - 8; x <= c + 8; ++x) {
                    darkest = std::min(darkest, Luma(image.at(x, y)));
                    brightest = std::max(brightest, Luma(image.at(x, y)));
                }
            }
            // Unlit by any sun the night road is dim: the grate's rim still stands out of it.
            EXPECT_GT(brightest, 8) << name << ": the road is drawn under the vent";
            EXPECT_LT(darkest * 3, brightest) << name << ": dark slots in a lighter grate";
            EXPECT_LT(Luma(image.at(c, c + 45)) + 3, brightest) << name << ": plain asphalt beyond the plate";
            ++vents;
        }
    }
    EXPECT_EQ(vents, 4);
}

// Every plume plays the first plume's motion: each finds its own node's track in it, through its
// motion node table, and billows wider half way through the loop.
TEST_F(StageEffectSample, EachPlumeFindsItsNodesTrackInTheSharedMotionAndBillows) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    nsDrawTest::clDrawEnvironment const environment;
    ScopedWorkingDirectory const cwd(root);
    for (char const* path : clStageSteamer::PLUME_MODEL) {
        clDrawObject const plume(path, true, false, false, enCourseId(0));
        ASSERT_TRUE(plume.isLoaded()) << path;
        ASSERT_EQ(plume.getMotionNodes().size(), 1u) << path;
        clDrawMotion motion(plume.getMotionNodes(), "data/model/effect/steamer/ef_steamer_uv01_m.bin", 0.0f, 1.0f);
        ASSERT_TRUE(motion.isLoaded());
        EXPECT_EQ(motion.getTrackCount(), 1) << path << ": its node's track is bound";
        MDLTransform start;
        ASSERT_TRUE(motion.getTransform(0, &start)) << path;
        motion.setFrame(30.0f);
        MDLTransform middle;
        ASSERT_TRUE(motion.getTransform(0, &middle));
        EXPECT_NEAR(start.scale.x, 1.0f, 1e-4f) << path;
        EXPECT_GT(middle.scale.x, 1.1f) << path << ": wider half way";
        EXPECT_EQ(middle.rotation.z, 0.0f) << path << ": upright, never spinning";
    }
}

TEST_F(StageEffectSample, TheLeafModelsAndTheSnowFlakeExist) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    for (char const* path : clLeavesManager::LEAVES_MODEL) {
        EXPECT_TRUE(std::filesystem::exists(root + "/" + path)) << path;
    }
    EXPECT_GT(std::filesystem::file_size(root + "/data/model/effect/snow/ef_snow01.dds"), 128u);
}

}  // namespace
