// The light and camera adjuster under scripted input: its modes, the free camera's start from the
// owner's view and its pad, the light editing with its clamps, SetLight, the menu lights it feeds
// and the dump of its lights.
#include "seq/util/clAdjustParam.h"

#include "common/MathUtil.h"
#include "draw/clLightControl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <string>
#include <vector>

namespace {

using Input = clAdjustParam::stInput;

// Both flags go in together, since the step press alone leaves the mode where it is. Passing the
// result to several updates in a row counts as one step each, with no release in between.
Input ModeStep() {
    Input input;
    input.modeHeld = true;
    input.modeStep = true;
    return input;
}

// The tool, set active and stepped into a mode.
void Enter(clAdjustParam& tool, int mode) {
    // Activation has to come first: an inactive tool ignores the steps, and the loop below would
    // not end. The mode must also be reachable, so a tool with no lights must not be asked for
    // MODE_LIGHT, as its steps go 0, 1, 0, 1.
    tool.SetActive(true);
    while (tool.GetMode() != mode) tool.Update(ModeStep());
}

// The up vector is fixed at +y, so callers keep the line of sight off the vertical, where a
// look-at matrix has no defined right axis.
clMatrix44f LookAt(float ex, float ey, float ez, float tx, float ty, float tz) {
    clMatrix44f m;
    CreateLookAtMatrix(&m, ex, ey, ez, tx, ty, tz, 0.0f, 1.0f, 0.0f);
    return m;
}

TEST(AdjustParam, NothingHappensUntilTheOwnerSetsItActive) {
    clAdjustParam tool(1);
    Input input = ModeStep();
    input.light.axis = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) tool.Update(input);
    EXPECT_EQ(tool.GetMode(), clAdjustParam::MODE_OFF);
    tool.SetActive(true);
    // The same input that did nothing before now moves the mode by exactly one step, from off to
    // camera.
    tool.Update(input);
    EXPECT_EQ(tool.GetMode(), clAdjustParam::MODE_CAMERA);
}

TEST(AdjustParam, TheModeStepsOffCameraLightsOffOnlyWithTheHoldButton) {
    struct stCase {
        int lights;
        std::vector<int> modes;  // after each step
        std::vector<bool> shown;
    };
    // With two lights the steps run 0 to 1 to 2 and back to 0. Without lights mode 2 is skipped,
    // so the second step already returns to 0. The viewer is expected on in mode 2 alone, so the
    // step after it must switch it off again.
    stCase const cases[] = {{2, {1, 2, 0, 1}, {false, true, false, false}}, {0, {1, 0, 1}, {false, false, false}}};
    for (stCase const& c : cases) {
        clAdjustParam tool(c.lights);
        tool.SetActive(true);
        Input press;
        press.modeStep = true;
        // The mode must still be 0 after this press, because the expected modes below are counted
        // from there.
        tool.Update(press);
        EXPECT_EQ(tool.GetMode(), 0) << "a press without the hold button";
        for (std::size_t i = 0; i < c.modes.size(); ++i) {
            tool.Update(ModeStep());
            EXPECT_EQ(tool.GetMode(), c.modes[i]) << c.lights << " lights, step " << i;
            EXPECT_EQ(tool.GetLightViewer().m_on, c.shown[i]) << c.lights << " lights, step " << i;
        }
    }
}

TEST(AdjustParam, CameraModeStartsFromTheOwnersViewAndKeepsItUntilThePadMoves) {
    clAdjustParam tool(1);
    clMatrix44f const base = LookAt(0.0f, 30.0f, 40.0f, 0.0f, 0.0f, 0.0f);
    // The base view is set before Enter, because the camera takes its start from it on the way
    // into camera mode.
    tool.SetBaseView(base);
    tool.SetViewerPosition(clVector3f(1.0f, 2.0f, 3.0f));
    Enter(tool, clAdjustParam::MODE_CAMERA);
    EXPECT_EQ(tool.GetLightViewer().m_focus, (std::array<float, 3>{1.0f, 2.0f, 3.0f})) << "the markers follow the owner";
    nsPelnor::clViewerCamera const& camera = tool.GetCamera();
    EXPECT_NEAR(camera.m_eye[0], 0.0f, 1e-4);
    EXPECT_NEAR(camera.m_eye[1], 0.0f, 1e-4);
    EXPECT_NEAR(camera.m_eye[2], 40.0f, 1e-4);
    EXPECT_NEAR(camera.m_height_offset, 30.0f, 1e-4) << "eye y and height give the view's own height";
    EXPECT_NEAR(camera.m_target[1], 0.0f, 1e-4);
    EXPECT_NEAR(camera.m_target[2], 0.0f, 1e-4);
    // From (0, 30, 40) to the origin the owner's line of sight is (0, -0.6, -0.8). The camera's
    // forward axis drops the downward part and is a level (0, 0, -1).
    EXPECT_NEAR(camera.m_orientation[2][2], -1.0f, 1e-5) << "forward, level";
    EXPECT_NEAR(camera.m_orientation[0][0], -1.0f, 1e-5) << "right";
    // The tilt missing from the level axes must still be in the view matrix, so all sixteen
    // entries are compared with the owner's view.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(tool.GetViewMatrix()[i], base[i], 1e-4) << i;
}

TEST(AdjustParam, ThePadMovesTheCameraOutsideItsDeadZoneAndSlowerWithBit0x40) {
    struct stCase {
        char const* what;
        int axis;
        float value;
        bool slow;
        bool height;
        float forward;  // eye's move along z (forward is -z)
        float heightChange;
    };
    // A full push moves 15 units, and the slow button scales that to 15 * 0.09 = 1.35. With slow
    // held a push of 0.9 still moves nothing, so there it takes a nearly full push. The height
    // case turns -0.5 into a rise of 0.5 and leaves z alone.
    stCase const cases[] = {
        {"inside the dead zone", 3, -0.25f, false, false, 0.0f, 0.0f},
        {"full forward", 3, -1.0f, false, false, -15.0f, 0.0f},
        {"slow forward", 3, -1.0f, true, false, -15.0f * 0.09f, 0.0f},
        {"slow below the dead zone", 3, -0.9f, true, false, 0.0f, 0.0f},
        {"height, linear", 1, -0.5f, false, true, 0.0f, 0.5f},
    };
    for (stCase const& c : cases) {
        clAdjustParam tool(1);
        // The eye is level with its target and looks straight down -z, so a forward move shows up
        // in z alone.
        tool.SetBaseView(LookAt(0.0f, 0.0f, 40.0f, 0.0f, 0.0f, 0.0f));
        Enter(tool, clAdjustParam::MODE_CAMERA);
        // Read after Enter, since entering camera mode places the camera itself; the differences
        // below then measure a single update.
        float const z = tool.GetCamera().m_eye[2];
        float const h = tool.GetCamera().m_height_offset;
        Input input;
        input.axis[c.axis] = c.value;
        input.slow = c.slow;
        input.height = c.height;
        tool.Update(input);
        EXPECT_NEAR(tool.GetCamera().m_eye[2] - z, c.forward, 1e-4) << c.what;
        EXPECT_NEAR(tool.GetCamera().m_height_offset - h, c.heightChange, 1e-5) << c.what;
    }
}

TEST(AdjustParam, PitchStopsAt90AndYaw361Becomes1) {
    clAdjustParam tool(1);
    Enter(tool, clAdjustParam::MODE_LIGHT);
    clViewerLight& viewer = tool.GetLightViewer();
    // Both angles start just short of their limits, so one update is enough to reach them.
    viewer.m_angles[0] = clVector2f(360.5f, 89.8f);
    Input input;
    input.light.axis = {0.0f, -1.0f, 1.0f};  // pitch up, yaw on
    tool.Update(input);
    EXPECT_NEAR(viewer.m_angles[0].x, 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(viewer.m_angles[0].y, 90.0f);
    // A second push in the same direction starts from the limit itself and must not carry the
    // pitch past 90.
    tool.Update(input);
    EXPECT_FLOAT_EQ(viewer.m_angles[0].y, 90.0f);
    // At a pitch of 90 the direction is straight up, so y is 1 whatever the yaw has become.
    EXPECT_NEAR(tool.GetLight(0)->position[1], 1.0f, 1e-6) << "the light points along its direction";
}

TEST(AdjustParam, ColourComponentsStopAt0And1) {
    // A full push adds 0.005, as 0.5 becoming 0.505 shows. From 1.0 it would give 1.005 and from
    // 0.0 it would give -0.005, and both are held at the limit.
    for (auto const& [start, axis, expected] : {std::tuple{1.0f, 1.0f, 1.0f}, std::tuple{0.0f, -1.0f, 0.0f},
                                               std::tuple{0.5f, 1.0f, 0.505f}}) {
        clAdjustParam tool(1);
        Enter(tool, clAdjustParam::MODE_LIGHT);
        tool.GetLightViewer().m_cursor = 4;  // ambient red
        // Written through the viewer and read back below through GetLight(0), so the two must
        // reach the same light.
        tool.GetLightViewer().m_lights[0].ambient[0] = start;
        Input input;
        input.light.axis = {axis, 0.0f, 0.0f};
        tool.Update(input);
        EXPECT_FLOAT_EQ(tool.GetLight(0)->ambient[0], expected) << start << " pushed " << axis;
    }
}

TEST(AdjustParam, SetLightTurnsTheSlotToTheLightsNormalisedDirection) {
    clAdjustParam tool(2);
    clLight light;
    light.position[0] = 0.0f;
    light.position[1] = 0.0f;
    // The length of 2 must not survive: the direction becomes (0, 0, -1), which is a yaw of 180
    // and a pitch of 0.
    light.position[2] = -2.0f;
    light.diffuse[1] = 0.25f;
    tool.SetLight(1, light);
    clViewerLight& viewer = tool.GetLightViewer();
    EXPECT_NEAR(viewer.m_angles[1].x, 180.0f, 1e-4);
    EXPECT_NEAR(viewer.m_angles[1].y, 0.0f, 1e-6);
    EXPECT_NEAR(viewer.m_directions[1].x, 0.0f, 1e-6);
    EXPECT_NEAR(viewer.m_directions[1].z, -1.0f, 1e-6);
    EXPECT_FLOAT_EQ(tool.GetLight(1)->diffuse[1], 0.25f);
    // A tool of two lights has slots 0 and 1. Setting 2 or -1 must be ignored, and the untouched
    // diffuse of slot 0 shows that neither call landed there.
    tool.SetLight(2, light);
    tool.SetLight(-1, light);
    EXPECT_EQ(tool.GetLight(2), nullptr);
    EXPECT_FLOAT_EQ(tool.GetLight(0)->diffuse[1], 0.0f);
    clLight none;
    // This leaves a vector of length 0, and dividing by that length would fill the direction with
    // NaN.
    none.position[2] = 0.0f;
    tool.SetLight(0, none);
    EXPECT_FLOAT_EQ(viewer.m_directions[0].z, 0.0f) << "a zero direction stays as it is";
}

TEST(AdjustParam, WithTwoLightsTheNextButtonOnCursor19GoesToCursor0) {
    clAdjustParam tool(2);
    Enter(tool, clAdjustParam::MODE_LIGHT);
    // With two lights 19 is the last cursor position, so the next one wraps to 0 instead of
    // becoming 20.
    tool.GetLightViewer().m_cursor = 19;
    Input input;
    input.light.next = true;
    tool.Update(input);
    EXPECT_EQ(tool.GetLightViewer().m_cursor, 0);
}

TEST(AdjustParam, LightModeFeedsOnlyItsOwnLightsIntoTheMenuLightControl) {
    // The pointer is not kept, because getInstance() hands the object back and destroyInstance()
    // ends it below.
    new clLightControl();
    clLightControl& control = *clLightControl::getInstance();
    control.setCurrentSet(1);
    clLight marked;
    marked.diffuse[0] = 0.75f;
    // Slot 2 lies just past the tool's slots 0 and 1, so this marked light must come through the
    // feed unchanged.
    control.setLight(1, 2, marked);
    clAdjustParam tool(2);
    clLight light;
    light.diffuse[2] = 0.5f;
    light.position[0] = 1.0f;
    light.position[2] = 0.0f;
    tool.SetLight(1, light);
    Enter(tool, clAdjustParam::MODE_LIGHT);
    tool.Update(Input{});
    EXPECT_FLOAT_EQ(control.getLight(1, 1).diffuse[2], 0.5f);
    EXPECT_NEAR(control.getLight(1, 1).position[0], 1.0f, 1e-6);
    EXPECT_FLOAT_EQ(control.getLight(1, 2).diffuse[0], 0.75f) << "the tool has no third light";
    EXPECT_FLOAT_EQ(control.getLight(0, 1).diffuse[2], 0.0f) << "other sets stay";
    // Ends the shared control so that later tests in the same process do not find it. A failed
    // EXPECT above does not return early, so this line is still reached.
    clLightControl::destroyInstance();
}

TEST(AdjustParam, DumpOfOneDefaultLightIsEightLines) {
    clAdjustParam tool(1);
    std::ostringstream out;
    ASSERT_TRUE(tool.DumpLight(&out, "LIGHT_TABLE"));
    std::vector<std::string> lines;
    // Splitting by getline gives the same list whether or not the dump ends in a newline.
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> const expected = {
        "LIGHT_TABLE = {", "  {", "    ambient = {0, 0, 0},", "    diffuse = {0, 0, 0},", "    specular = {0, 0, 0},",
        "    dir = {0, 0, 1},", "  },", "}"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(tool.DumpLight(nullptr, "X"));
}

}  // namespace
