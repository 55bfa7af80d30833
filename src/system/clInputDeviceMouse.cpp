/*
 * Polls the mouse once per update and keeps a drag record for each button, which the getters read.
 * A press starts the record and holding moves it along. A release stops the movement but leaves
 * the start and last positions readable.
 */
#include "system/clInputDeviceMouse.h"

#include "system/clInputBackend.h"

namespace {

// SDL's button masks of left, right and middle, in emMouseID order.
constexpr std::uint8_t BUTTON_MASKS[clInputDeviceMouse::MOUSE_COUNT] = {1, 4, 2};

}  // namespace

clInputDeviceMouse::clInputDeviceMouse() {
    m_enable = true;
}

clInputDeviceMouse::stMouseData const& clInputDeviceMouse::getMouseData(emMouseID id) const {
    return id >= 0 && id < MOUSE_COUNT ? m_mouse_data[id] : m_mouse_data[MOUSE_LEFT];
}

bool clInputDeviceMouse::getButtonMouse(emMouseID id) const {
    return getMouseData(id).held;
}

bool clInputDeviceMouse::getTriggerMouse(emMouseID id) const {
    return getMouseData(id).pressed;
}

void clInputDeviceMouse::update() {
    if (!m_enable) {
        return;
    }
    int x = 0;
    int y = 0;
    std::uint8_t const buttons = clInputBackend::get().mouseState(x, y);
    for (int i = 0; i < MOUSE_COUNT; ++i) {
        stMouseData& data = m_mouse_data[i];
        if ((buttons & BUTTON_MASKS[i]) != 0) {
            if (!data.held) {
                data.pressed = true;
                data.start_x = data.last_x = x;
                data.start_y = data.last_y = y;
                data.delta_x = data.delta_y = 0;
            } else {
                // Pressed at (100, 50) and now at (104, 47), the delta is 4 and -3, while start_x
                // and start_y keep the place of the press.
                data.pressed = false;
                data.delta_x = x - data.last_x;
                data.delta_y = y - data.last_y;
                data.last_x = x;
                data.last_y = y;
            }
            data.held = true;
        } else if (data.held) {
            data.held = false;
            // A click seen by a single update comes here straight from its press, so pressed has
            // to be cleared too.
            data.pressed = false;
            data.delta_x = data.delta_y = 0;
        }
    }
}
