// The light viewer's editing: turning a light with the wraps and the clamp, the colour
// components with their clamp, the cursor's moves between items and lights, and its text panel.
#include "seq/dress_up_parts/clViewerLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Sets the viewer's fields directly, runs one Update with a made-up input and reads the fields
// back; construction and the panel text are checked without an Update. The tests share the
// cursor's numbering of ten items per light: cursor 15 is item 5 of light 1, item 0 being the
// position and items 1 to 9 the colour components. Update edits only while m_on is set, so the
// editing tests switch it on first.
clViewerLight::stInput Axes(float colour, float pitch, float yaw) {
    clViewerLight::stInput input;
    input.axis = {colour, pitch, yaw};
    return input;
}

TEST(ViewerLight, HoldsAtLeastOneLightWithItsStartValues) {
    for (int const count : {-2, 0, 1, 3}) {
        clViewerLight const viewer(count);
        int const expected = count < 1 ? 1 : count;
        EXPECT_EQ(expected, viewer.Count());
        ASSERT_EQ(static_cast<std::size_t>(expected), viewer.m_lights.size());
        EXPECT_EQ(viewer.m_lights.size(), viewer.m_angles.size());
        EXPECT_EQ(viewer.m_lights.size(), viewer.m_directions.size());
        EXPECT_FLOAT_EQ(1.0f, viewer.m_directions[0].z);
        EXPECT_FALSE(viewer.m_on);
        EXPECT_EQ(0, viewer.m_cursor);
    }
}

TEST(ViewerLight, TurningWrapsTheYawAndClampsThePitch) {
    struct stCase {
        float yaw;
        float pitch;
        float yaw_axis;
        float pitch_axis;
        float expected_yaw;
        float expected_pitch;
    };
    // A full axis turns by 0.5 degrees per Update: 359.8 + 0.5 = 360.3 wraps to 0.3. The pitch
    // runs against its axis, so -1 takes 89.9 to 90.4, held at 90. The last case gives no axis
    // input: the yaw was written straight into the field, and Update must still refresh the
    // direction from it.
    for (stCase const c : {stCase{359.8f, 0.0f, 1.0f, 0.0f, 0.3f, 0.0f}, stCase{0.2f, 0.0f, -1.0f, 0.0f, 359.7f, 0.0f},
                           stCase{10.0f, 89.9f, 0.0f, -1.0f, 10.0f, 90.0f},
                           stCase{10.0f, -89.9f, 0.0f, 1.0f, 10.0f, -90.0f},
                           stCase{90.0f, 0.0f, 0.0f, 0.0f, 90.0f, 0.0f}}) {
        clViewerLight viewer(1);
        viewer.m_on = true;
        viewer.m_angles[0] = clVector2f(c.yaw, c.pitch);
        viewer.Update(Axes(0.0f, c.pitch_axis, c.yaw_axis));
        EXPECT_NEAR(c.expected_yaw, viewer.m_angles[0].x, 1e-3f) << c.yaw;
        EXPECT_NEAR(c.expected_pitch, viewer.m_angles[0].y, 1e-6f) << c.pitch;
        clVector3f const d = clViewerLight::Direction(c.expected_yaw, c.expected_pitch);
        EXPECT_NEAR(d.x, viewer.m_directions[0].x, 1e-4f);
        EXPECT_NEAR(d.y, viewer.m_directions[0].y, 1e-4f);
        EXPECT_NEAR(d.z, viewer.m_directions[0].z, 1e-4f);
    }
    clVector3f const east = clViewerLight::Direction(90.0f, 0.0f);
    EXPECT_NEAR(1.0f, east.x, 1e-6f);
    EXPECT_NEAR(0.0f, east.z, 1e-6f);
}

TEST(ViewerLight, AColourComponentMovesWithAxisZeroWithinZeroAndOne) {
    struct stCase {
        int item;
        float start;
        float axis;
        float expected;
    };
    // A full axis moves a component by 0.005 and a partial one in proportion: 0.5 - 0.5 * 0.005 =
    // 0.4975. The sum 0.998 + 0.005 = 1.003 is held at 1.
    for (stCase const c : {stCase{1, 0.998f, 1.0f, 1.0f}, stCase{5, 0.002f, -1.0f, 0.0f}, stCase{9, 0.5f, 1.0f, 0.505f},
                           stCase{4, 0.5f, -0.5f, 0.4975f}}) {
        clViewerLight viewer(1);
        viewer.m_on = true;
        viewer.m_cursor = c.item;
        // Indexed by the cursor's item. Item 0 has no colour component, so a case using it would
        // dereference null.
        float* const components[10] = {nullptr,
                                       &viewer.m_lights[0].diffuse[0],  &viewer.m_lights[0].diffuse[1],
                                       &viewer.m_lights[0].diffuse[2],  &viewer.m_lights[0].ambient[0],
                                       &viewer.m_lights[0].ambient[1],  &viewer.m_lights[0].ambient[2],
                                       &viewer.m_lights[0].specular[0], &viewer.m_lights[0].specular[1],
                                       &viewer.m_lights[0].specular[2]};
        *components[c.item] = c.start;
        viewer.Update(Axes(c.axis, 0.0f, 0.0f));
        EXPECT_NEAR(c.expected, *components[c.item], 1e-6f) << c.item;
    }
}

TEST(ViewerLight, TheCursorMovesBetweenItemsAndLights) {
    struct stCase {
        int lights;
        int cursor;
        bool next;
        bool up;
        bool down;
        int expected;
    };
    // Next on 19, the last component of light 1, reaches light 2 when there are three lights and
    // wraps to 0 when there are two. Up and down stay within components 1 to 9, and up on the
    // position does nothing.
    for (stCase const c : {stCase{3, 19, true, false, false, 20}, stCase{2, 19, true, false, false, 0},
                           stCase{1, 0, true, false, false, 1}, stCase{2, 10, true, false, false, 11},
                           stCase{1, 1, false, true, false, 1}, stCase{1, 9, false, false, true, 9},
                           stCase{1, 5, false, true, false, 4}, stCase{1, 5, false, false, true, 6},
                           stCase{1, 0, false, true, false, 0}}) {
        clViewerLight viewer(c.lights);
        viewer.m_on = true;
        viewer.m_cursor = c.cursor;
        clViewerLight::stInput input;
        input.next = c.next;
        input.up = c.up;
        input.down = c.down;
        viewer.Update(input);
        EXPECT_EQ(c.expected, viewer.m_cursor) << c.lights << " lights, cursor " << c.cursor;
    }
}

TEST(ViewerLight, NothingChangesWhileOff) {
    clViewerLight viewer(2);
    // Diffuse B, the component that axis 0 would raise if the viewer were on.
    viewer.m_cursor = 3;
    clViewerLight::stInput input = Axes(1.0f, 1.0f, 1.0f);
    input.next = true;
    viewer.Update(input);
    EXPECT_EQ(3, viewer.m_cursor);
    EXPECT_FLOAT_EQ(0.0f, viewer.m_lights[0].diffuse[2]);
    EXPECT_FLOAT_EQ(0.0f, viewer.m_angles[0].x);
}

TEST(ViewerLight, ThePanelListsEveryLightWithTheCursorMark) {
    clViewerLight viewer(2);
    viewer.m_angles[1] = clVector2f(12.3f, -3.0f);
    viewer.m_lights[1].ambient[1] = 0.5f;
    viewer.m_cursor = 15;  // light 1, ambient G
    std::vector<std::string> const lines = viewer.PanelLines();
    // Each light takes 14 lines: five for headings, angles and direction, then nine components.
    // Light 1 starts at 14 and its components at 19, so ambient G, the fifth of them, is at 23.
    ASSERT_EQ(2u * 14u, lines.size());
    EXPECT_EQ("[Light 0]", lines[0]);
    EXPECT_EQ("    0.0, 0.0", lines[2]);
    EXPECT_EQ("[Light 1]", lines[14]);
    EXPECT_EQ("  [Position]", lines[15]);
    EXPECT_EQ("    12.3, -3.0", lines[16]);
    // The angles changed above but no Update has run, so the panel shows the stored direction,
    // still at its start value.
    EXPECT_EQ("      (0.00, 0.00, 1.00)", lines[17]);
    EXPECT_EQ("  [Color]", lines[18]);
    EXPECT_EQ("    Diffuse R: 0.00", lines[19]);
    EXPECT_EQ(" -> Ambient G: 0.50", lines[23]);
    EXPECT_EQ("    Specular B: 0.00", lines[27]);
    viewer.m_cursor = 0;
    EXPECT_EQ(" -> 0.0, 0.0", viewer.PanelLines()[2]);
}

}  // namespace
