// The generated sample tree's stage effect data: New York's steam vents and San Francisco's leaves.
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/clLeavesManager.h"
#include "effects/clStageSteamer.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "toolkit/CourseGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST_F(StageEffectSample, TheLeafModelsAndTheSnowFlakeExist) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    for (char const* path : clLeavesManager::LEAVES_MODEL) {
        EXPECT_TRUE(std::filesystem::exists(root + "/" + path)) << path;
    }
    EXPECT_GT(std::filesystem::file_size(root + "/data/model/effect/snow/ef_snow01.dds"), 128u);
}

}  // namespace
