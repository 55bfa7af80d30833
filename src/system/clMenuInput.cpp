/*
 * Turns the wheel and three buttons into menu events that last one frame. exec() runs the torque
 * countdown, walks the remembered wheel position to the current reading to decide on a step, then
 * picks out new button presses. The getters and chkSW() only read what the latest exec() stored.
 * exec() reports nothing until setEnable(true), which also clears the state left by the previous
 * use.
 */
#include "system/clMenuInput.h"

#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"

#include <algorithm>
#include <cstdlib>

clMenuInput::clMenuInput() {
    sm_instance = this;
}

void clMenuInput::create() {
    if (sm_instance == nullptr) {
        new clMenuInput();
    }
}

int clMenuInput::HeldButtons() {
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input == nullptr) {
        return 0;
    }
    int held = 0;
    if (input->getButton(clInputDevice::BUTTON_STICK_UP, clInputDevice::DEVICE_ALL)) {
        held |= MENU_STICK_UP;
    }
    if (input->getButton(clInputDevice::BUTTON_STICK_DOWN, clInputDevice::DEVICE_ALL)) {
        held |= MENU_STICK_DOWN;
    }
    if (input->getButton(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL)) {
        held |= MENU_ACCEL;
    }
    return held;
}

void clMenuInput::setEnable(bool enable) {
    m_enable = enable;
    // The position restarts at centre wherever the wheel really is, so a wheel already turned
    // counts as a fresh turn at the next exec().
    m_repeat_num = 0;
    m_wheel_pos = 0;
    m_trq_wait = 0;
    m_repeat_wait = 0;
    m_move_cursor = 0;
    m_menu_trigger = 0;
    m_menu_button = HeldButtons();  // a button already held is no new press
}

bool clMenuInput::chkSW(unsigned long bits) const {
    unsigned long events = 0;
    if (m_move_cursor < 0) {
        events |= SW_LEFT;
    }
    if (m_move_cursor > 0) {
        events |= SW_RIGHT;
    }
    if ((m_menu_trigger & MENU_ACCEL) != 0) {
        events |= SW_ACCEL;
    }
    if ((m_menu_trigger & MENU_STICK_UP) != 0) {
        events |= SW_STICK_UP;
    }
    if ((m_menu_trigger & MENU_STICK_DOWN) != 0) {
        events |= SW_STICK_DOWN;
    }
    // Left and right come from the sign of one value, so asking for both at once is never true.
    return (bits & events) == bits;
}

// Counts down a click and switches the torque back on when it ends. On the board the countdown
// stands still while the torque ramp is below 1. A click sets 4 at the end of exec(), so the
// torque returns in the fourth exec() after it.
void clMenuInput::execFFB() {
    clKickback* const kb = clKickback::getInstance();
    if (kb == nullptr) {
        return;
    }
    bool const board = clSystemQ7::sm_jamma_flag;
    if (board && kb->getTrqRamp() < 1.0f) {
        return;
    }
    m_trq_wait -= 1;
    if (m_trq_wait <= 0 && board) {
        kb->onTrq(false);
    }
}

void clMenuInput::offFFB() {
    clKickback* const kb = clKickback::getInstance();
    if (kb == nullptr) {
        return;
    }
    // Without the board only the counter runs; on it, a click is skipped while the torque is still
    // ramping up.
    if (!clSystemQ7::sm_jamma_flag) {
        m_trq_wait = TRQ_CLICK_FRAMES;
    } else if (kb->getTrqRamp() >= 1.0f) {
        m_trq_wait = TRQ_CLICK_FRAMES;
        kb->offTrq(false);
    }
}

void clMenuInput::onTrq() {
    clKickback* const kb = clKickback::getInstance();
    if (clSystemQ7::sm_jamma_flag && kb != nullptr) {
        kb->onPower();
    }
}

void clMenuInput::offTrq() {
    clKickback* const kb = clKickback::getInstance();
    if (clSystemQ7::sm_jamma_flag && kb != nullptr) {
        kb->offTrq(true);
    }
}

void clMenuInput::exec() {
    // Comes before the enable check so that torque switched off by a click returns even after the
    // menu input is disabled.
    execFFB();
    if (!m_enable) {
        return;
    }
    m_move_cursor = 0;
    clInputDevice const* const input = clInputDevice::getInstance();
    float const handle = input != nullptr ? input->getHandle() : 0.0f;
    // The cast cuts toward zero: 0.3 gives 0, 0.5 gives 1, 0.9 gives 2, and only a full 1.0 gives
    // 3.
    int const target = std::clamp(static_cast<int>(handle * 3.0f), -3, 3);

    int wait = m_repeat_wait;
    bool stepped = false;
    bool counted = false;
    auto reset = [&] {
        m_repeat_num = 0;
        m_repeat_wait = 0;
        wait = 0;
    };
    auto step = [&](int nextWait) {
        m_repeat_wait = nextWait;
        wait = nextWait;
        stepped = true;
    };
    // The body runs once even when the wheel has not moved, which is how a held wheel repeats.
    // Going from 0 to 2, the first unit resets and the second steps and sets a wait of 36, which
    // blocks further steps in the same walk. Going from 0 to 1 only resets, so the step comes one
    // frame later.
    do {
        int const before = std::abs(m_wheel_pos);
        m_wheel_pos += m_wheel_pos < target ? 1 : m_wheel_pos > target ? -1 : 0;
        int const after = std::abs(m_wheel_pos);
        if (after == 0) {
            reset();
        } else if (after <= 2) {
            if (before == 0) {
                reset();
            } else if (before <= 2 && wait <= 0) {
                if (m_repeat_num < 2) {
                    ++m_repeat_num;
                    counted = true;
                }
                step(m_delay[m_delay_index]);
            }
        } else if (before == 3 && wait <= 0) {  // held at full lock
            if (m_repeat_num < 2) {
                ++m_repeat_num;
                counted = true;
                // The second counted step waits a little longer: 22 * 1.1 is cut to 24 frames,
                // then 22 for each later one.
                step(static_cast<int>(static_cast<float>(m_delay[m_delay_index + 1]) * 1.1f));
            } else {
                step(m_delay[m_delay_index + 1]);
            }
        }
    } while (m_wheel_pos != target);
    if (wait > 0) {
        m_repeat_wait = wait - 1;
    }
    if (stepped) {
        m_move_cursor = target > 0 ? 1 : target < 0 ? -1 : 0;
    }
    if (counted) {
        m_trq_wait = 0;
        offFFB();
    }

    int const held = HeldButtons();
    // Held now but not in the previous frame: held 3 after 1 gives 2.
    m_menu_trigger = held & ~m_menu_button;
    m_menu_button = held;
}
