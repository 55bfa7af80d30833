// The viewer camera's view and its pad and mouse moves.
#include "debug/clViewerCamera.h"

#include "common/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using nsPelnor::clViewerCamera;

namespace {

// Looking along +z from the origin at a target `distance` ahead.
clViewerCamera Camera(float distance) {
    clViewerCamera camera;
    camera.m_target[2] = distance;
    camera.m_turn_speed = 0.5f;
    camera.m_forward_speed = 4.0f;
    camera.m_side_speed = 2.0f;
    return camera;
}

void ExpectPoint(float const* p, float x, float y, float z) {
    EXPECT_NEAR(p[0], x, 1e-4f);
    EXPECT_NEAR(p[1], y, 1e-4f);
    EXPECT_NEAR(p[2], z, 1e-4f);
}

TEST(ViewerCamera, TheViewLooksFromTheRaisedEyeAtTheTarget) {
    clViewerCamera camera = Camera(10);
    camera.m_eye[1] = 1;
    camera.m_height_offset = 2;
    camera.Update();
    clMatrix44f expected;
    CreateLookAtMatrix(&expected, 0, 3, 0, 0, 0, 10, 0, 1, 0);
    EXPECT_EQ(camera.m_view.m, expected.m);
    camera.m_orientation[1][1] = -1;  // upside down: up is -y
    camera.Update();
    CreateLookAtMatrix(&expected, 0, 3, 0, 0, 0, 10, 0, -1, 0);
    EXPECT_EQ(camera.m_view.m, expected.m);
}

TEST(ViewerCamera, PadSticksMoveAlongTheCameraAxesOutsideTheDeadZone) {
    clViewerCamera camera = Camera(10);
    clViewerCamera::stPad pad;
    pad.axis[3] = 0.09f;  // inside the dead zone
    camera.UpdatePad(pad);
    ExpectPoint(camera.m_eye, 0, 0, 0);
    pad.axis[3] = 0.5f;  // -(0.5 * 0.5) * 4: one unit back along the front row
    camera.UpdatePad(pad);
    ExpectPoint(camera.m_eye, 0, 0, -1);
    ExpectPoint(camera.m_target, 0, 0, 9);
    pad.axis[3] = 0.0f;
    pad.axis[2] = -1.0f;  // sideways, signed square times the side speed
    camera.UpdatePad(pad);
    ExpectPoint(camera.m_eye, 2, 0, -1);
    // With the height button the first axis raises the eye offset and nothing else moves.
    pad = {};
    pad.height = true;
    pad.axis[1] = 0.5f;
    camera.UpdatePad(pad);
    EXPECT_FLOAT_EQ(camera.m_height_offset, -0.5f);
    ExpectPoint(camera.m_eye, 2, 0, -1);
}

TEST(ViewerCamera, TurningKeepsTheTargetAtItsDistanceAlongTheFormerFront) {
    clViewerCamera camera = Camera(10);
    clViewerCamera::stPad pad;
    pad.axis[0] = 1.0f;  // half a radian about the vertical axis
    camera.UpdatePad(pad);
    EXPECT_NEAR(camera.m_orientation[2][0], std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(camera.m_orientation[2][2], std::cos(0.5f), 1e-5f);
    ExpectPoint(camera.m_target, 0, 0, 10);  // the front as it was before the turn
}

TEST(ViewerCamera, MouseStepsScaleWithTheDistanceAboveAHundredUnits) {
    struct stCase {
        float distance;
        float step;
    };
    for (stCase const c : {stCase{50, 1}, stCase{300, 3}}) {
        clViewerCamera camera = Camera(c.distance);
        clViewerCamera::stMouse mouse;
        mouse.held[0] = true;  // pan: 30 pixels right is one step along the right row
        mouse.dx[0] = 30;
        camera.UpdateMouse(mouse);
        ExpectPoint(camera.m_eye, c.step, 0, 0);
        ExpectPoint(camera.m_target, c.step, 0, c.distance);
        mouse = {};
        mouse.held[2] = true;  // zoom: only the eye moves
        mouse.dx[2] = 2;
        camera.UpdateMouse(mouse);
        ExpectPoint(camera.m_eye, c.step, 0, c.step);
        ExpectPoint(camera.m_target, c.step, 0, c.distance);
        // With Control both move two steps forward (the middle button) or back (the right one);
        // each step follows the distance left.
        auto const stepAt = [&](float eyeZ) { return 0.01f * std::max(c.distance - eyeZ, 100.0f); };
        mouse.control = true;
        float const forward = c.step + 2 * stepAt(c.step);
        camera.UpdateMouse(mouse);
        ExpectPoint(camera.m_eye, c.step, 0, forward);
        ExpectPoint(camera.m_target, c.step, 0, c.distance + forward - c.step);
        mouse.held[2] = false;
        mouse.held[1] = true;
        float const back = forward - 2 * stepAt(c.step);
        camera.UpdateMouse(mouse);
        ExpectPoint(camera.m_eye, c.step, 0, back);
    }
}

TEST(ViewerCamera, OrbitingTurnsTheEyeAroundTheTarget) {
    clViewerCamera camera = Camera(50);
    clViewerCamera::stMouse mouse;
    mouse.held[1] = true;
    mouse.dx[1] = 100;  // half a radian about the vertical axis
    camera.UpdateMouse(mouse);
    ExpectPoint(camera.m_target, 0, 0, 50);
    EXPECT_NEAR(camera.m_eye[0], -50 * std::sin(0.5f), 1e-3f);
    EXPECT_NEAR(camera.m_eye[2], 50 - 50 * std::cos(0.5f), 1e-3f);
    EXPECT_NEAR(camera.m_eye[1], 0, 1e-4f);
}

}  // namespace
