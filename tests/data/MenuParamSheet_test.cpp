// The sample tree's 2-D adjustment sheet as its readers take it.
#include "seq/util/clRaceReadyCamera.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

namespace {

// The pre-start camera finds its row and brings the chase camera in over a three-second
// count-down: quickly at first, coming to rest at the end.
TEST(MenuParamSheet, TheReadyCameraComesInOverTheCountDown) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    ScopedWorkingDirectory const here(root);
    clRaceReadyCamera camera;
    float distance = 8.0f;
    camera.Update(&distance);
    float const firstStep = 8.0f - distance;
    EXPECT_GT(firstStep, 0.02f);
    int frames = 1;
    float lastStep = firstStep;
    while (camera.GetProgress() < 1.0f && frames < 600) {
        float const before = distance;
        camera.Update(&distance);
        lastStep = before - distance;
        ++frames;
    }
    EXPECT_EQ(frames, 180);
    EXPECT_LT(lastStep, firstStep / 100.0f);
    EXPECT_GT(8.0f - distance, 2.0f);
    EXPECT_LT(8.0f - distance, 4.0f);
}

}  // namespace
