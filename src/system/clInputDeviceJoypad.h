#pragma once

#include "system/clInputBackend.h"
#include "system/clInputInterface.h"

#include <cstdint>

// An SDL joystick (development): the first stick that opens, its axes with a dead zone and its
// buttons as SDL reports them in events. The button word carries the raw button bits (bit i for
// button i) together with the common bits derived from them.
class clInputDeviceJoypad : public clInputInterface {
public:
    static constexpr int DEAD_ZONE = 3200;
    static constexpr float AXIS_FULL = 32767.0f;
    static constexpr float STICK_THRESHOLD = 0.7f;

    // Opens the first stick that SDL accepts; without one the device stays disabled.
    clInputDeviceJoypad();
    ~clInputDeviceJoypad() override;
    clInputDeviceJoypad(clInputDeviceJoypad const&) = delete;
    clInputDeviceJoypad& operator=(clInputDeviceJoypad const&) = delete;

    void update() override;
    float getHandle() const override { return getAxis(0); }
    float getAccel() const override;
    float getBrake() const override;

    // Joystick 0's button events (the aggregator's event pump).
    void setEventButton(int button, bool down);
    void clearEventButtons() { m_event_button = 0; }
    std::uint32_t getEventButton() const { return m_event_button; }

private:
    clInputBackend::Joystick m_joystick = nullptr;
    int m_index = -1;
    std::uint32_t m_event_button = 0;  // bit i while SDL reports button i down
};
