/*
 * Turns pad and mouse input into changes of a camera's eye, target and orientation rows, and
 * builds a look-at view from them. The UpdatePad and UpdateMouse overloads without arguments read
 * the devices into a stPad or stMouse, and the overloads that take one do the work through turn
 * and move. None of them touches m_view, so a change shows only after the next Update.
 */
#include "debug/clViewerCamera.h"

#include "common/MathUtil.h"
#include "system/clInputDevice.h"
#include "system/clInputDeviceKey.h"
#include "system/clInputDeviceMouse.h"

#include <algorithm>
#include <cmath>

namespace nsPelnor {

namespace {

constexpr float VERTICAL[3] = {0.0f, 1.0f, 0.0f};
constexpr int HEIGHT_BUTTON = 0x40;
// The two Control keys in the keyboard's key list.
constexpr int KEY_RIGHT_CONTROL = 118;
constexpr int KEY_LEFT_CONTROL = 119;

// A zero vector comes out as zero instead of being divided by its length.
void Normalised(float const in[3], float out[3]) {
    float const length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    for (int i = 0; i < 3; ++i) {
        out[i] = length > 0.0f ? in[i] / length : 0.0f;
    }
}

}  // namespace

void clViewerCamera::Update() {
    // Once the up row points down, the look-at gets -y as its up direction, so the picture follows
    // the camera over the top; a y of exactly 0 counts as down. The height offset lifts the eye
    // alone, so it also tilts the view towards the unmoved target.
    float const upY = m_orientation[1][1] > 0.0f ? 1.0f : -1.0f;
    CreateLookAtMatrix(&m_view, m_eye[0], m_eye[1] + m_height_offset, m_eye[2], m_target[0], m_target[1], m_target[2],
                       0.0f, upY, 0.0f);
}

float clViewerCamera::distance() const {
    float const d[3] = {m_target[0] - m_eye[0], m_target[1] - m_eye[1], m_target[2] - m_eye[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Turns the four orientation rows about a unit axis (Rodrigues' rotation).
void clViewerCamera::turn(float const axis[3], float angle) {
    // A quarter turn about +y takes the row (0, 0, 1) to (1, 0, 0): dot is 0 and cross is (1, 0,
    // 0). The w of each row stays as it is.
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    for (auto& row : m_orientation) {
        float const v[3] = {row[0], row[1], row[2]};
        float const dot = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
        float const cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                                axis[0] * v[1] - axis[1] * v[0]};
        for (int i = 0; i < 3; ++i) {
            row[i] = v[i] * c + cross[i] * s + axis[i] * dot * (1.0f - c);
        }
    }
}

// Moving eye and target together keeps their distance; with eyeOnly the target stays and the
// distance changes.
void clViewerCamera::move(float const direction[3], float amount, bool eyeOnly) {
    for (int i = 0; i < 3; ++i) {
        m_eye[i] += direction[i] * amount;
        if (!eyeOnly) {
            m_target[i] += direction[i] * amount;
        }
    }
}

void clViewerCamera::UpdatePad(stPad const& pad) {
    UpdatePad(pad, DEAD_ZONE, 1.0f);
}

void clViewerCamera::UpdatePad(stPad const& pad, float deadZone, float scale) {
    // The turn's dead zone tests the stick itself, the others the scaled value.
    float const yaw = std::fabs(pad.axis[0]) >= deadZone ? pad.axis[0] * scale : 0.0f;
    // With a dead zone of 0.1 and a scale of 0.5, a stick at 0.15 still turns the camera but moves
    // nothing, since 0.075 lies inside the zone.
    auto const dead = [deadZone, scale](float axis) {
        float const v = axis * scale;
        return std::fabs(v) >= deadZone ? v : 0.0f;
    };
    if (yaw != 0.0f) {
        float front[3];
        Normalised(m_orientation[2], front);
        // Measured before the target is rewritten, so the eye stays put and the target keeps its
        // distance from it.
        float const d = distance();
        // The product with the absolute value squares the stick and keeps its sign: 0.5 gives 0.25
        // of the turn speed and -0.5 gives -0.25. The moves below use the same curve.
        turn(VERTICAL, yaw * std::fabs(yaw) * m_turn_speed);
        for (int i = 0; i < 3; ++i) {
            m_target[i] = m_eye[i] + front[i] * d;
        }
    }
    // While the height button is held, axis 1 feeds the offset and the moves are skipped; the turn
    // above has already been applied.
    if (pad.height) {
        m_height_offset -= dead(pad.axis[1]);
        return;
    }
    float const forward = -dead(pad.axis[3]);
    float const side = -dead(pad.axis[2]);
    float const rise = -dead(pad.axis[1]);
    move(m_orientation[2], forward * std::fabs(forward) * m_forward_speed);
    move(m_orientation[0], side * std::fabs(side) * m_side_speed);
    move(m_orientation[1], rise * std::fabs(rise) * m_side_speed);
}

void clViewerCamera::UpdateMouse(stMouse const& mouse) {
    float const d = distance();
    // One hundredth of the distance but at least 1 unit, so close views can still be moved: a
    // distance of 500 gives 5, a distance of 20 gives 1.
    float const step = 0.01f * std::max(d, 100.0f);
    if (mouse.held[0]) {
        // Thirty mouse counts make one step: a dx of 60 at distance 500 moves eye and target by 10
        // units.
        float const right = mouse.dx[0] / 30.0f * step;
        float const up = mouse.dy[0] / 30.0f * step;
        move(m_orientation[0], right);
        move(m_orientation[1], up);
    }
    if (mouse.held[1]) {
        if (mouse.control) {
            // With Control the camera backs away at a steady two steps per update, whatever the
            // mouse movement; the middle button does the same forwards.
            move(m_orientation[2], -2.0f * step);
        } else {
            turn(VERTICAL, mouse.dx[1] * 0.005f);
            float front[3];
            float up[3];
            Normalised(m_orientation[2], front);
            Normalised(m_orientation[1], up);
            // The rows are read after the turn about the vertical, so the pitch axis stands at
            // right angles to the already turned front.
            float const cross[3] = {front[1] * up[2] - front[2] * up[1], front[2] * up[0] - front[0] * up[2],
                                    front[0] * up[1] - front[1] * up[0]};
            float axis[3];
            Normalised(cross, axis);
            // A rotation of half-angle dy * 0.0025, that is of angle dy * 0.005.
            turn(axis, 2.0f * mouse.dy[1] * 0.0025f);
            for (int i = 0; i < 3; ++i) {
                // Here the target stays and the eye is placed around it, the reverse of the pad's
                // turn.
                m_eye[i] = m_target[i] - front[i] * d;
            }
        }
    }
    if (mouse.held[2]) {
        if (mouse.control) {
            move(m_orientation[2], 2.0f * step);
        } else {
            move(m_orientation[2], (mouse.dx[2] + mouse.dy[2]) * 0.5f * step, true);
        }
    }
}

void clViewerCamera::UpdatePad() {
    stPad pad;
    // Without an input device the pad keeps its zeros and the update changes nothing.
    if (clInputDevice const* const input = clInputDevice::getInstance()) {
        for (int i = 0; i < 4; ++i) {
            pad.axis[i] = input->getAxis(i, clInputDevice::DEVICE_ALL);
        }
        pad.height = input->getButton(HEIGHT_BUTTON, clInputDevice::DEVICE_ALL);
    }
    UpdatePad(pad);
}

void clViewerCamera::UpdateInput() {
    UpdatePad();
    UpdateMouse();
}

void clViewerCamera::UpdateMouse() {
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input == nullptr || !input->isDevice(clInputDevice::DEVICE_MOUSE) || input->getMouse() == nullptr) {
        return;
    }
    stMouse mouse;
    // stMouse has room for three buttons, so MOUSE_COUNT must not exceed 3.
    for (int i = 0; i < clInputDeviceMouse::MOUSE_COUNT; ++i) {
        clInputDeviceMouse::stMouseData const& data =
            input->getMouse()->getMouseData(static_cast<clInputDeviceMouse::emMouseID>(i));
        mouse.held[i] = data.held;
        mouse.dx[i] = static_cast<float>(data.delta_x);
        mouse.dy[i] = static_cast<float>(data.delta_y);
    }
    // Either Control key: ids 118 and 119 of the keyboard's key list.
    if (clInputDeviceKey const* const key = input->getKey()) {
        mouse.control = key->getButtonKey(static_cast<clInputDeviceKey::emKeyID>(KEY_LEFT_CONTROL)) ||
                        key->getButtonKey(static_cast<clInputDeviceKey::emKeyID>(KEY_RIGHT_CONTROL));
    }
    UpdateMouse(mouse);
}

}  // namespace nsPelnor
