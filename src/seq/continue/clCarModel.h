#pragma once

#include "common/clMatrix44f.h"
#include "effects/clShadowHandle.h"

#include <array>
#include <memory>

class clCarDisp2;

namespace nsContinue {

// The continue screen's car: it stands with its wheels spinning up and, once the screen launches
// it, drives off along its heading, accelerating, with the nose rising towards 3 degrees. Lengths
// are display units, angles radians unless said. Main thread only (the owning screen's code).
class clCarModel {
public:
    static constexpr float PITCH_TARGET = 3.0f;  // degrees
    static constexpr float PITCH_GAIN = 0.1f;    // share of the remaining gap per frame

    // car may be null: the record then only keeps its motion state.
    explicit clCarModel(std::unique_ptr<clCarDisp2> car);
    ~clCarModel();
    clCarModel(clCarModel const&) = delete;
    clCarModel& operator=(clCarModel const&) = delete;

    // One frame: tyres, launch motion, world matrix into the car display and its shadow.
    void Update();

    clCarDisp2* Car() const { return m_car.get(); }

    clShadowHandle m_shadow;
    std::array<float, 3> m_position{};
    float m_tilt = 0.0f;
    float m_yaw = 0.0f;
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    clMatrix44f m_base = clMatrix44f::Identity();
    clMatrix44f m_world = clMatrix44f::Identity();  // written by every update; the owner reads it
    float m_tire_speed = 0.0f;
    float m_spin_step = 0.0f;
    float m_spin_growth = 0.0f;
    float m_pitch = 0.0f;  // degrees
    float m_speed = 0.0f;  // display units per frame
    float m_acceleration = 0.0f;
    bool m_launched = false;  // set by the owning screen

private:
    std::unique_ptr<clCarDisp2> m_car;
};

}  // namespace nsContinue
