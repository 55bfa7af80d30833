/*
 * Converts the I/O board's raw channels and switches into a steering axis, two pedal values and
 * the common button word. The constructor decides once whether the device is enabled. After that,
 * each update reads the board through ReadBoard() and compares the new word with the old one to
 * find presses and repeats.
 */
#include "system/clInputDeviceJamma.h"

#include "common/clConfig.h"
#include "system/clInputDevice.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include <algorithm>

namespace {

constexpr int IO_BOARD_NODE = 1;
constexpr int BUTTON_COUNT = 10;
// How far the wheel or a pedal must travel before it also counts as a button; exactly 0.6 does
// not.
constexpr float THRESHOLD = 0.6f;

// Switch word bit and the button bit it gives.
struct stSwitchBit {
    std::uint16_t sw;
    std::uint32_t button;
};

constexpr stSwitchBit SWITCH_BITS[] = {
    {clInputDeviceJamma::SW_SHIFT_1, clInputDevice::BUTTON_SHIFT_1},       {clInputDeviceJamma::SW_SHIFT_2, clInputDevice::BUTTON_SHIFT_2},
    {clInputDeviceJamma::SW_SHIFT_3, clInputDevice::BUTTON_SHIFT_3},       {clInputDeviceJamma::SW_SHIFT_4, clInputDevice::BUTTON_SHIFT_4},
    {clInputDeviceJamma::SW_ENTER, clInputDevice::BUTTON_ENTER},        {clInputDeviceJamma::SW_SERVICE, clInputDevice::BUTTON_SERVICE},
    {clInputDeviceJamma::SW_SELECT_UP, clInputDevice::BUTTON_SELECT_UP},    {clInputDeviceJamma::SW_SELECT_DOWN, clInputDevice::BUTTON_SELECT_DOWN},
    {clInputDeviceJamma::SW_VIEW_CHANGE, clInputDevice::BUTTON_VIEW_CHANGE}, {clInputDeviceJamma::SW_NITROUS, clInputDevice::BUTTON_NITROUS},
};

// The steering divisor of one side; a side without travel reads as full lock.
float Steering(float offset, float travel, float margin) {
    // The margin shortens the travel. With the factory values the left side has 28600 - 4000 =
    // 24600, and a margin of 0.1 leaves about 22140, so an offset of -11070 gives about -0.5.
    float const span = travel * (1.0f - margin);
    // Without this test a zero span would divide by zero and a negative one would reverse the
    // steering.
    if (span <= 0.0f) {
        return offset < 0.0f ? -1.0f : 1.0f;
    }
    return offset / span;
}

}  // namespace

clInputDeviceJamma::clInputDeviceJamma() {
    // Without a configuration object the margins keep their defaults of 0.1.
    if (clConfig const* const config = clConfig::getInstance()) {
        m_steering_margin = config->STR_STEERING_MARGIN;
        m_accel_margin = config->STR_ACCEL_MARGIN;
    }
    if (clSystemQ7::sm_jamma_flag) {
        m_enable = true;
        setAxisNum(1);
        m_button_num = BUTTON_COUNT;
    }
}

void clInputDeviceJamma::update() {
    if (!m_enable) {
        return;
    }
    // Saved before ReadBoard() overwrites m_button, since press detection needs both words.
    std::uint32_t const old = m_button;
    if (!clSystemQ7::sm_init_flag || clSystemQ7::isError()) {
        // Without the board the last input stays as it was: no new presses, and no repeats of
        // buttons that only seem held because nothing is read any more.
        m_trigger = 0;
        m_repeat = 0;
        return;
    }
    ReadBoard();
    pressAndRepeat(old);
}

void clInputDeviceJamma::ReadBoard() {
    Q7JVIO_PUB const& node = q7jvio[IO_BOARD_NODE];
    float const steering = static_cast<float>(node.analogue_in[0]);
    float const accel = static_cast<float>(node.analogue_in[1]);
    float const brake = static_cast<float>(node.analogue_in[2]);
    std::uint16_t const sw = node.sw[0][0];
    std::uint8_t const system = node.testsw;

    float const offset = steering - static_cast<float>(sm_handle_center);
    float s = 0.0f;
    // Each side has its own scale because the centre need not lie midway: the factory values give
    // 24600 to the left and 26400 to the right. A reading exactly at the centre stays 0.
    if (offset < 0.0f) {
        s = Steering(offset, static_cast<float>(sm_handle_center - sm_handle_left_max), m_steering_margin);
    } else if (offset > 0.0f) {
        s = Steering(offset, static_cast<float>(sm_handle_right_max - sm_handle_center), m_steering_margin);
    }
    m_axis[0] = std::clamp(s, -1.0f, 1.0f);

    // With the factory values and a margin of 0.1 the span is about 54100 * 0.9 = 48690, so a
    // reading of 30245 gives (30245 - 5900) / 48690 = 0.5.
    float const travel = static_cast<float>(sm_accel_max - sm_accel_center) * (1.0f - m_accel_margin);
    int span = static_cast<int>(static_cast<float>(sm_accel_center) + travel) - sm_accel_center;
    // Keeps the divisor positive when the maximum does not lie above the rest value.
    span = std::max(span, 1);
    m_accel = std::clamp((accel - static_cast<float>(sm_accel_center)) / static_cast<float>(span), 0.0f, 1.0f);

    clConfig const* const config = clConfig::getInstance();
    if (config != nullptr && config->STR_BRAKE_DIGITAL) {
        m_brake = (sw & SW_BRAKE) != 0 ? 1.0f : 0.0f;
    } else {
        // The brake has no margin. With the defaults, a reading of 39240 gives (39240 - 29000) /
        // 20480 = 0.5, and readings below the rest value clamp to 0.
        float const pedal = static_cast<float>(std::max(m_left_pedal_w, 1));
        m_brake = std::clamp((brake - static_cast<float>(m_left_pedal_std)) / pedal, 0.0f, 1.0f);
    }

    // The word is built from zero on each read, so a released switch drops out by itself.
    std::uint32_t held = 0;
    for (stSwitchBit const& bit : SWITCH_BITS) {
        if ((sw & bit.sw) != 0) {
            held |= bit.button;
        }
    }
    if ((system & SYSTEM_SW_TEST) != 0) {
        held |= clInputDevice::BUTTON_TEST;
    }
    // These tests use the calibrated values, so the axis and pedals above must be computed first.
    if (m_axis[0] < -THRESHOLD) {
        held |= clInputDevice::BUTTON_STEER_LEFT;
    } else if (m_axis[0] > THRESHOLD) {
        held |= clInputDevice::BUTTON_STEER_RIGHT;
    }
    if (m_accel > THRESHOLD) {
        held |= clInputDevice::BUTTON_ACCEL;
    }
    if (m_brake > THRESHOLD) {
        held |= clInputDevice::BUTTON_BRAKE;
    }
    m_button = held;
}
