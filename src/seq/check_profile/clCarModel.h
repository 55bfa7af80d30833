#pragma once

#include "common/clMatrix44f.h"
#include "effects/clShadowHandle.h"

#include <array>
#include <memory>

class clCarDisp2;

namespace nsProfile {

// One place of the profile's ring of cars: the place's position and heading, and the car display
// standing there (the profile's line-up moves the displays between places). Lengths are display
// units, angles radians. Main thread only (the profile screen's code).
class clCarModel {
public:
    explicit clCarModel(std::unique_ptr<clCarDisp2> car);
    ~clCarModel();
    clCarModel(clCarModel const&) = delete;
    clCarModel& operator=(clCarModel const&) = delete;

    // One frame: the turn, the world matrix into the car display and its shadow; without a car
    // display only the shadow is switched off.
    void Update();

    clCarDisp2* Car() const { return m_car.get(); }
    std::unique_ptr<clCarDisp2>& CarSlot() { return m_car; }
    // The world matrix of the last update.
    clMatrix44f const& World() const { return m_world; }

    float m_turn_speed = 0.0f;  // radians per update
    clShadowHandle m_shadow;
    std::array<float, 3> m_position{};
    float m_tilt = 0.0f;
    float m_yaw = 0.0f;
    std::array<float, 3> m_scale{1.0f, 1.0f, 1.0f};
    clMatrix44f m_base = clMatrix44f::Identity();
    bool m_driven = false;      // set by the profile screen: the player has played this car
    float m_extra_turn = 0.0f;  // turn of the dim copy shown for a car not driven
    std::array<float, 3> m_csv_offset{};

private:
    std::unique_ptr<clCarDisp2> m_car;
    clMatrix44f m_world = clMatrix44f::Identity();
};

}  // namespace nsProfile
