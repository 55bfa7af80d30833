/*
 * Turns one frame of input into a free camera or edited lights, depending on the mode. The
 * parameterless Update gathers the devices' state and hands it to the other overload, which steps
 * the mode first and then runs the part that mode selects. The owner supplies the base view before
 * the camera mode starts, because StartCamera reads it only at that moment.
 */
#include "seq/util/clAdjustParam.h"

#include "draw/clLightControl.h"
#include "system/clInputDevice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TURN_SPEED = 0.05f;
constexpr float MOVE_SPEED = 15.0f;
constexpr float SIDE_SPEED = 5.0f;
constexpr int MENU_LIGHTS = 3;  // lights of a set of the menu light control

// A zero vector comes back unchanged, which avoids a division by zero.
clVector3f Normalised(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? clVector3f(v.x / length, v.y / length, v.z / length) : v;
}

}  // namespace

// The speeds are set only here; StartCamera later replaces the eye, target and height but leaves
// them alone.
clAdjustParam::clAdjustParam(int lightCount) : m_light_count(lightCount), m_light_viewer(lightCount) {
    m_camera.m_eye[0] = 0.0f;
    m_camera.m_eye[1] = 0.0f;
    m_camera.m_eye[2] = -START_DISTANCE;
    m_camera.m_height_offset = 0.0f;
    m_camera.m_target[0] = 0.0f;
    m_camera.m_target[1] = 0.0f;
    m_camera.m_target[2] = 0.0f;
    m_camera.m_turn_speed = TURN_SPEED;
    m_camera.m_forward_speed = MOVE_SPEED;
    m_camera.m_side_speed = SIDE_SPEED;
}

// Without an input device the fields keep their neutral defaults, while the light input is still
// read.
void clAdjustParam::Update() {
    stInput input;
    if (clInputDevice const* const device = clInputDevice::getInstance()) {
        constexpr std::uint8_t ALL = clInputDevice::DEVICE_ALL;
        input.modeHeld = device->getButton(MODE_HOLD_BUTTON, ALL);
        input.modeStep = device->getTrigger(MODE_STEP_BUTTON, ALL);
        input.slow = device->getButton(SLOW_BUTTON, ALL);
        input.height = device->getButton(HEIGHT_BUTTON, ALL);
        for (int i = 0; i < 4; ++i) input.axis[i] = device->getAxis(i, ALL);
        input.mouse = device->isDevice(clInputDevice::DEVICE_MOUSE);
    }
    input.light = clViewerLight::ReadInput();
    Update(input);
}

void clAdjustParam::Update(stInput const& input) {
    if (!m_active) return;
    // The step comes before the mode tests, so the newly chosen mode already runs in the same
    // frame.
    if (input.modeHeld && input.modeStep) StepMode();
    if (m_mode == MODE_CAMERA) UpdateCamera(input);
    if (m_mode == MODE_LIGHT) UpdateLights(input);
    if (m_mode != MODE_OFF) {
        m_light_viewer.m_focus = {m_viewer_position.x, m_viewer_position.y, m_viewer_position.z};
    }
}

void clAdjustParam::StepMode() {
    switch (m_mode) {
        case MODE_OFF:
            m_mode = MODE_CAMERA;
            m_light_viewer.m_on = false;
            StartCamera();
            break;
        case MODE_CAMERA:
            // With no lights to edit the light mode is skipped and the camera mode steps straight
            // to off.
            m_mode = m_light_count >= 1 ? MODE_LIGHT : MODE_OFF;
            m_light_viewer.m_on = m_mode == MODE_LIGHT;
            break;
        default:
            m_mode = MODE_OFF;
            m_light_viewer.m_on = false;
            break;
    }
}

// The free camera starts where the owner's view stands: on the level of its eye, looking
// horizontally at the point 50 units ahead, with the height making up the view's own pitch.
void clAdjustParam::StartCamera() {
    // The inverse of the view is camera to world: elements 12-14 are the camera's position and
    // 8-10 its z axis. The view looks against that axis, hence the subtractions below.
    clMatrix44f const inverse = m_base_view.inverse();
    clVector3f const position(inverse[12], inverse[13], inverse[14]);
    clVector3f const f = Normalised(clVector3f(inverse[8], inverse[9], inverse[10]));
    nsPelnor::clViewerCamera& c = m_camera;
    c.m_eye[0] = position.x;
    // Eye and target share one height, and the offset restores the difference. For a position of
    // (0, 10, 0) and f = (0, 0.6, 0.8) the eye's y is 10 - 30 = -20, the offset is 30 and the
    // target is (0, -20, -40).
    c.m_eye[1] = position.y - START_DISTANCE * f.y;
    c.m_eye[2] = position.z;
    c.m_height_offset = START_DISTANCE * f.y;
    c.m_target[0] = position.x - START_DISTANCE * f.x;
    c.m_target[1] = position.y - START_DISTANCE * f.y;
    c.m_target[2] = position.z - START_DISTANCE * f.z;
    clVector3f const forward =
        Normalised(clVector3f(c.m_target[0] - c.m_eye[0], 0.0f, c.m_target[2] - c.m_eye[2]));
    // This is the cross product of the up axis (0, 1, 0) and forward: a forward of (0, 0, -1)
    // gives a right of (-1, 0, 0).
    clVector3f const right = Normalised(clVector3f(forward.z, 0.0f, -forward.x));
    float const rows[4][4] = {{right.x, right.y, right.z, 0.0f},
                              {0.0f, 1.0f, 0.0f, 0.0f},
                              {forward.x, forward.y, forward.z, 0.0f},
                              {0.0f, 0.0f, 0.0f, 1.0f}};
    std::copy(&rows[0][0], &rows[0][0] + 16, &c.m_orientation[0][0]);
    // A placeholder only: the Update call that stepped the mode goes on to UpdateCamera, which
    // runs the camera before its view is copied.
    c.m_view = clMatrix44f::Identity();
}

void clAdjustParam::UpdateCamera(stInput const& input) {
    nsPelnor::clViewerCamera::stPad pad;
    std::copy(std::begin(input.axis), std::end(input.axis), std::begin(pad.axis));
    pad.height = input.height;
    m_camera.UpdatePad(pad, DEAD_ZONE, input.slow ? SLOW_SCALE : 1.0f);
    if (input.mouse) m_camera.UpdateMouse();
    m_camera.Update();
    // The view is copied only in camera mode, so the light mode keeps showing the last camera
    // view.
    m_view = m_camera.m_view;
}

// The lights the tool has go into the menu light control's current set; its other lights stay.
void clAdjustParam::UpdateLights(stInput const& input) {
    m_light_viewer.Update(input.light);
    // The edited directions are held apart from the lights, so they must be copied into the
    // position fields before the lights are handed to the control.
    for (int l = 0; l < m_light_viewer.Count(); ++l) {
        std::size_t const i = static_cast<std::size_t>(l);
        clVector3f const& d = m_light_viewer.m_directions[i];
        m_light_viewer.m_lights[i].position[0] = d.x;
        m_light_viewer.m_lights[i].position[1] = d.y;
        m_light_viewer.m_lights[i].position[2] = d.z;
    }
    clLightControl* const control = clLightControl::getInstance();
    if (control == nullptr) return;
    int const set = control->getCurrentSet();
    // The smallest of the three limits wins: a tool made for 5 lights writes at most 3, and one
    // made for 2 leaves the third light of the set alone.
    int const copied = std::min(std::min(m_light_count, m_light_viewer.Count()), MENU_LIGHTS);
    for (int l = 0; l < copied; ++l) control->setLight(set, l, m_light_viewer.m_lights[static_cast<std::size_t>(l)]);
}

void clAdjustParam::Draw() {
    if (!m_active || m_mode == MODE_OFF) return;
    // Also reached in camera mode, where StepMode has switched the viewer's m_on off.
    m_light_viewer.Draw();
}
