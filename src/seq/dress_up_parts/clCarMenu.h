#pragma once

#include "common/clMatrix44f.h"
#include "debug/clViewerCamera.h"
#include "seq/dress_up_parts/stDressUpCarParam.h"

#include <array>
#include <memory>

class clCarConstructParam;
class clCarDispInterface;
class clEquipIcon;

namespace nsDressUpParts {

// One of the award display's three cars: its car display, its 2-D equip icon, its place (slot:
// 0 left, 1 centre, 2 right), the camera it is seen through and its motion. Moving into the
// centre its depth rises towards the front bound with a sine-shaped stroke, moving out it sinks to
// the back bound; it turns to the heading of the award's part kind, and once kept it drives off. Lengths are display units,
// angles radians unless said. Main thread only (the award screen's code).
class clCarMenu {
public:
    static constexpr int PLACES = 3;
    static constexpr int CENTRE = 1;
    static constexpr float DEPTH_FRONT = 35.0f;  // the depth stroke stays within FRONT..BACK
    static constexpr float DEPTH_BACK = -10.0f;
    static constexpr float DEPTH_INTO_CENTRE = 45.0f;  // depth targets set by the display's moves
    static constexpr float DEPTH_OUT_OF_CENTRE = -45.0f;
    static constexpr int STROKE_UPDATES = 20;   // the depth counter stops here (sine back at 0)
    static constexpr float TURN_GAIN = 0.13f;   // share of the heading gap closed per update
    static constexpr float PITCH_TARGET = 3.0f;  // degrees, the nose at the drive-off
    static constexpr float SPIN_STEP_MAX = -0.1f;

    // Builds the car display from `car` (which holds this car's part set).
    clCarMenu(int index, clCarConstructParam const& car, enGetPartsType kind, stDressUpCarParam const& param);
    // The same around a car display already built; null leaves a record that only moves.
    clCarMenu(int index, std::unique_ptr<clCarDispInterface> car, enGetPartsType kind, stDressUpCarParam const& param);
    ~clCarMenu();
    clCarMenu(clCarMenu const&) = delete;
    clCarMenu& operator=(clCarMenu const&) = delete;

    // One frame of motion: icon, depth stroke, tilt, heading, world matrix into the car display.
    void Update();
    // One frame of the drive-off; nothing unless the car stands in the centre.
    void LaunchCar();

    clCarDispInterface* Car() const { return m_car.get(); }
    clEquipIcon& Icon() const { return *m_icon; }
    // The slot wrapped into 0..2.
    int Place() const;

    bool m_decided = false;  // set by the award screen at the decision
    int m_slot = 0;
    float m_turn_speed = 0.0f;
    float m_display_yaw = 0.0f;
    float m_depth_target = 0.0f;
    int m_depth_counter = 0;  // updates since the last move, up to STROKE_UPDATES
    float m_tire_speed = 0.0f;
    float m_spin_step = 0.0f;
    float m_spin_step_growth = 0.0f;
    float m_spin_step_limit = 0.0f;
    float m_launch_speed = 0.0f;  // display units per update
    float m_launch_acceleration = 0.0f;
    float m_pitch = 0.0f;  // degrees
    std::array<float, 3> m_position{0.0f, 0.0f, DEPTH_BACK};  // Z is the depth
    float m_tilt = 0.0f;
    float m_yaw = 0.0f;
    clMatrix44f m_world = clMatrix44f::Identity();
    clMatrix44f m_pitch_matrix = clMatrix44f::Identity();
    bool m_highlighted = true;  // only highlighted cars are drawn
    nsPelnor::clViewerCamera m_camera;  // glided by the display towards the camera of its place
    // Fly-in offsets of the awarded car, faded out by the award screen: position X, Y, Z, then
    // three angles of which only the second, a yaw in degrees, is applied.
    std::array<float, 6> m_fly_in{};

private:
    void ReadFlyIn(enGetPartsType kind);
    void MoveDepth(float f);

    std::unique_ptr<clEquipIcon> m_icon;
    std::unique_ptr<clCarDispInterface> m_car;
};

}  // namespace nsDressUpParts
