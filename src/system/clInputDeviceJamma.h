#pragma once

#include "system/clInputInterface.h"

#include <cstdint>

// The cabinet's I/O board: wheel, pedals, shifter and buttons, read from node 1's record of the
// public I/O block that the board thread fills. Steering and accelerator are calibrated with a
// margin, so that full value comes before the end stop.
class clInputDeviceJamma : public clInputInterface {
public:
    // Switch word bits (player 1's first switch word).
    static constexpr std::uint16_t SW_SHIFT_4 = 0x0002;
    static constexpr std::uint16_t SW_SHIFT_3 = 0x0004;
    static constexpr std::uint16_t SW_SHIFT_2 = 0x0008;
    static constexpr std::uint16_t SW_SHIFT_1 = 0x0010;
    static constexpr std::uint16_t SW_VIEW_CHANGE = 0x0020;
    static constexpr std::uint16_t SW_NITROUS = 0x0040;
    static constexpr std::uint16_t SW_BRAKE = 0x0080;  // the brake when it is read as a switch
    static constexpr std::uint16_t SW_ENTER = 0x0200;
    static constexpr std::uint16_t SW_SELECT_DOWN = 0x1000;
    static constexpr std::uint16_t SW_SELECT_UP = 0x2000;
    static constexpr std::uint16_t SW_SERVICE = 0x4000;
    static constexpr std::uint8_t SYSTEM_SW_TEST = 0x80;

    // The readings of a cabinet's wheel and pedals as they leave the factory, in the board's 16-bit
    // scale (its value in the top bits): the calibration until the operator's settings are pushed,
    // and the test mode's factory settings.
    static constexpr std::int32_t FACTORY_HANDLE_CENTER = 28600;
    static constexpr std::int32_t FACTORY_HANDLE_LEFT_MAX = 4000;
    static constexpr std::int32_t FACTORY_HANDLE_RIGHT_MAX = 55000;
    static constexpr std::int32_t FACTORY_ACCEL_CENTER = 5900;
    static constexpr std::int32_t FACTORY_ACCEL_MAX = 60000;
    static constexpr std::int32_t FACTORY_LEFT_PEDAL_STD = 29000;

    // Raw channel values of the wheel and accelerator (operator settings write them).
    static inline std::int32_t sm_handle_center = FACTORY_HANDLE_CENTER;
    static inline std::int32_t sm_handle_left_max = FACTORY_HANDLE_LEFT_MAX;
    static inline std::int32_t sm_handle_right_max = FACTORY_HANDLE_RIGHT_MAX;
    static inline std::int32_t sm_accel_center = FACTORY_ACCEL_CENTER;
    static inline std::int32_t sm_accel_max = FACTORY_ACCEL_MAX;

    // Enabled, with one axis, only while board support has the board in use; the margins are
    // the configuration's.
    clInputDeviceJamma();

    void update() override;
    float getHandle() const override { return getAxis(0); }
    float getAccel() const override { return m_accel; }
    float getBrake() const override { return m_brake; }

    // Brake pedal rest value and travel (raw); the operator's settings write the rest value.
    std::int32_t m_left_pedal_std = FACTORY_LEFT_PEDAL_STD;
    std::int32_t m_left_pedal_w = 20480;

private:
    void ReadBoard();

    float m_accel = 0.0f;  // 0 to 1
    float m_brake = 0.0f;  // 0 to 1
    float m_steering_margin = 0.1f;
    float m_accel_margin = 0.1f;
};
