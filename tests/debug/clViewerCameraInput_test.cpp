// The viewer camera moved by the game's input devices: the joypad's sticks and the mouse with the
// Control keys.
#include "debug/clViewerCamera.h"

#include "common/clConfig.h"
#include "system/FakeInputBackend.h"
#include "system/clInputDevice.h"

#include <gtest/gtest.h>

#include <cmath>

using nsPelnor::clViewerCamera;
using ID = clInputDevice::emDeviceID;

namespace {

class ViewerCameraInput : public ::testing::Test {
protected:
    void SetUp() override {
        config = new clConfig();
        input = clInputDevice::create();
        camera.m_target[2] = 10;  // looking along +z from the origin
        camera.m_forward_speed = 4.0f;
        camera.m_side_speed = 2.0f;
    }
    void TearDown() override {
        clInputDevice::destroyInstance();
        clConfig::destroyInstance();
    }

    FakeInputBackend backend;
    clConfig* config = nullptr;
    clInputDevice* input = nullptr;
    clViewerCamera camera;
};

TEST_F(ViewerCameraInput, TheJoypadsFourthStickAxisMovesAlongTheFront) {
    backend.sticks.push_back({true, {0, 0, 0, 32767}, 16, false});
    input->addDevice(ID::DEVICE_JOYPAD);
    input->update();
    ASSERT_FLOAT_EQ(input->getAxis(3, ID::DEVICE_ALL), 1.0f);
    camera.UpdateInput();
    // w = -1: the eye and the target move by -(1 * 1) * 4 along the front row.
    EXPECT_NEAR(camera.m_eye[2], -4.0f, 1e-4f);
    EXPECT_NEAR(camera.m_target[2], 6.0f, 1e-4f);
}

TEST_F(ViewerCameraInput, TheRightMouseButtonWithControlDollysAndWithoutItOrbits) {
    input->addDevice(ID::DEVICE_KEYBOARD);
    input->addDevice(ID::DEVICE_MOUSE);
    backend.setKey(SDLK_LCTRL, true);
    backend.setMouse(4, 0, 0);  // the right button down
    input->update();
    camera.UpdateInput();
    // step = 0.01 * max(distance 10, 100) = 1; with Control: two steps back along the front row.
    EXPECT_NEAR(camera.m_eye[2], -2.0f, 1e-4f);
    EXPECT_NEAR(camera.m_target[2], 8.0f, 1e-4f);

    backend.setKey(SDLK_LCTRL, false);
    backend.setMouse(4, 40, 0);  // dragged 40 to the right: an orbit about the target
    input->update();
    camera.UpdateInput();
    EXPECT_NEAR(camera.m_target[2], 8.0f, 1e-4f) << "the target stays";
    EXPECT_GT(std::fabs(camera.m_eye[0]), 1.0f) << "the eye swings round it";
    float const dx = camera.m_eye[0] - camera.m_target[0];
    float const dz = camera.m_eye[2] - camera.m_target[2];
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 10.0f, 1e-3f) << "at its distance";
}

TEST_F(ViewerCameraInput, WithoutAMouseDeviceOnlyThePadsMoveIt) {
    backend.setMouse(4, 0, 0);
    input->update();
    camera.UpdateInput();
    EXPECT_NEAR(camera.m_eye[2], 0.0f, 1e-6f);
}

}  // namespace
