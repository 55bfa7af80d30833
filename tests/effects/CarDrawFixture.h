#pragma once

// A GL test that draws generated cars: the vehicle files of the sample tree in a run directory of
// their own, the draw managers, a view over the test window with one directional light, a CSV
// cache and the pool of car frame buffers.
#include "common/clCSVObjectManager.h"
#include "toolkit/BuildPaths.h"
#include "datagen/DataGenerator.h"
#include "effects/clCarFBOManager.h"

#include "draw/DrawTestSupport.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace nsCarDrawTest {

class CarDrawTest : public GLTest {
protected:
    explicit CarDrawTest(std::array<float, 3> light) : m_light(light) {}

    void SetUp() override {
        GLTest::SetUp();
        std::string error;
        ASSERT_TRUE(GLTestWindow::Open(error)) << error;
        m_environment = std::make_unique<nsDrawTest::clDrawEnvironment>();
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name.rfind("vehicle_", 0) == 0) {
                ASSERT_TRUE(step.run(nsDataGen::stContext{m_environment->directory(), GAME_ASSET_DIR}));
            }
        }
        m_environment->setupView(GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
        nsDrawTest::clDrawEnvironment::UseLighting(true, m_light);
        new clCSVObjectManager(64);
        m_manager = std::make_unique<clCarFBOManager>();
    }
    void TearDown() override {
        m_manager.reset();
        clCarFBOManager::sm_instance = nullptr;
        clCSVObjectManager::destroyInstance();
        m_environment.reset();
        GLTest::TearDown();
    }

    std::array<float, 3> m_light;
    std::unique_ptr<nsDrawTest::clDrawEnvironment> m_environment;
    std::unique_ptr<clCarFBOManager> m_manager;
};

}  // namespace nsCarDrawTest
