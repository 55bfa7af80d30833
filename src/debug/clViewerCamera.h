#pragma once

#include "common/clMatrix44f.h"

namespace nsPelnor {

// The free camera of the 3-D car views on the profile-check, dress-up and wait-rival screens:
// the owning screen sets eye, target, orientation, height offset and speeds, rebuilds the view
// from it every frame (Update) and lets the pads, the mouse and the keyboard move it in the
// frames it chooses (UpdateInput). Called from the owning sequence's fiber.
class clViewerCamera {
public:
    // One frame of the pads: analog axes 0 to 3 (summed over the devices, -1 to 1) and whether the
    // height button (bit 0x40) is held.
    struct stPad {
        float axis[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool height = false;
    };
    // One frame of the mouse: per button (0 left, 1 right, 2 middle) whether it is held and its
    // movement since the last frame; and whether either Control key is held.
    struct stMouse {
        bool held[3] = {false, false, false};
        float dx[3] = {0.0f, 0.0f, 0.0f};
        float dy[3] = {0.0f, 0.0f, 0.0f};
        bool control = false;
    };

    static constexpr float DEAD_ZONE = 0.1f;

    // view = look-at from (eye + height offset) at the target, up +y or -y after the up row.
    void Update();
    // Moves the camera by the pads (read from the input devices).
    void UpdatePad();
    // UpdatePad, then the mouse when one exists.
    void UpdateInput();
    void UpdatePad(stPad const& pad);
    // The pads with another dead zone and the axes scaled first (a slow mode); the turn's dead zone
    // tests the unscaled stick. The height button's axis moves the height linearly.
    void UpdatePad(stPad const& pad, float deadZone, float scale);
    void UpdateMouse(stMouse const& mouse);
    // The mouse read from the input devices, when a mouse exists.
    void UpdateMouse();

    clMatrix44f m_view;
    // Rows: right, up, front (viewing direction), and the fourth completing the matrix; (x, y, z, w).
    float m_orientation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float m_eye[3] = {0.0f, 0.0f, 0.0f};
    float m_target[3] = {0.0f, 0.0f, 1.0f};
    float m_height_offset = 0.0f;  // added to the eye's y when the view is built
    float m_turn_speed = 0.0f;     // radians per full stick
    float m_forward_speed = 0.0f;  // units per full stick
    float m_side_speed = 0.0f;

private:
    void turn(float const axis[3], float angle);
    void move(float const direction[3], float amount, bool eyeOnly = false);
    float distance() const;
};

}  // namespace nsPelnor
