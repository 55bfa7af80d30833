/*
 * Turns an SDL stick into the common button word and axes. Button events gather in m_event_button
 * between frames, while the axes are polled in update(), which merges both into m_button and
 * derives presses and repeats from the change. Accelerator and brake are read from m_button, so
 * they change only with an update and not as soon as an event arrives.
 */
#include "system/clInputDeviceJoypad.h"

#include "system/clInputDevice.h"

namespace {

constexpr std::uint32_t Button(int index) {
    return 1u << index;
}

// The common bits that follow the stick and the buttons rather than a single raw button.
constexpr std::uint32_t DERIVED_BITS = clInputDevice::BUTTON_ENTER | clInputDevice::BUTTON_SERVICE |
                                       clInputDevice::BUTTON_SELECT_UP | clInputDevice::BUTTON_SELECT_DOWN |
                                       clInputDevice::BUTTON_TEST;

}  // namespace

clInputDeviceJoypad::clInputDeviceJoypad() {
    clInputBackend& backend = clInputBackend::get();
    int const count = backend.joystickCount();
    for (int i = 0; i < count; ++i) {
        clInputBackend::Joystick const stick = backend.openJoystick(i);
        if (stick != nullptr) {
            m_joystick = stick;
            m_index = i;
            m_enable = true;
            setAxisNum(backend.joystickAxes(stick));
            m_button_num = backend.joystickButtons(stick);
            break;
        }
    }
    // Buttons reach this class only through events, so SDL has to be told to send them.
    backend.enableJoystickEvents();
}

clInputDeviceJoypad::~clInputDeviceJoypad() {
    clInputBackend& backend = clInputBackend::get();
    // A stick that SDL no longer reports as open is not closed a second time.
    if (m_index >= 0 && m_joystick != nullptr && backend.isJoystickOpen(m_index)) {
        backend.closeJoystick(m_joystick);
    }
}

void clInputDeviceJoypad::setEventButton(int button, bool down) {
    // The word has 32 bits, and shifting by a negative count or by 32 and more is undefined.
    if (button < 0 || button >= 32) {
        return;
    }
    if (down) {
        m_event_button |= Button(button);
    } else {
        m_event_button &= ~Button(button);
    }
}

float clInputDeviceJoypad::getAccel() const {
    return (m_button & Button(1)) != 0 ? 1.0f : 0.0f;
}

float clInputDeviceJoypad::getBrake() const {
    return (m_button & Button(0)) != 0 ? 1.0f : 0.0f;
}

void clInputDeviceJoypad::update() {
    if (!m_enable) {
        return;
    }
    clInputBackend& backend = clInputBackend::get();
    for (int i = 0; i < m_axis_num; ++i) {
        int const raw = backend.joystickAxis(m_joystick, i);
        // Values outside the dead zone are not rescaled: a raw 3200 gives 0, and 3201 jumps to
        // about 0.098.
        m_axis[i] = raw > DEAD_ZONE || raw < -DEAD_ZONE ? static_cast<float>(raw) / AXIS_FULL : 0.0f;
    }

    std::uint32_t w = m_event_button;
    float const x = getAxis(0);
    float const y = getAxis(1);
    // A threshold of 0.7 corresponds to a raw value of about 22937.
    if (x < -STICK_THRESHOLD) {
        w |= clInputDevice::BUTTON_STEER_LEFT;
    } else if (x > STICK_THRESHOLD) {
        w |= clInputDevice::BUTTON_STEER_RIGHT;
    }
    if (y < -STICK_THRESHOLD) {
        w |= clInputDevice::BUTTON_STICK_UP;
    } else if (y > STICK_THRESHOLD) {
        w |= clInputDevice::BUTTON_STICK_DOWN;
    }

    if ((m_event_button & Button(2)) != 0) {
        w |= clInputDevice::BUTTON_VIEW_CHANGE;
    }
    if ((m_event_button & Button(3)) != 0) {
        w |= clInputDevice::BUTTON_NITROUS;
    }
    // Raw buttons 16 to 20 occupy the same bits as enter, service, select up, select down and
    // test. Clearing them here stops raw button 16, for example, from reading as enter, so this
    // must come before the lines that set those bits on purpose.
    w &= ~DERIVED_BITS;
    // Raw button 8 shares its bit with BUTTON_RETURN. Removing it while 6 is held keeps a service
    // press from also acting as return.
    if ((m_event_button & Button(6)) != 0) {
        // Button 6 is the shift for the operator's buttons: 8 is service and 9 is test.
        w &= ~(Button(8) | Button(9));
        if ((m_event_button & Button(9)) != 0) {
            w |= clInputDevice::BUTTON_TEST;
        }
        if ((m_event_button & Button(8)) != 0) {
            w |= clInputDevice::BUTTON_SERVICE;
        }
    }
    if ((m_event_button & Button(1)) != 0) {
        w |= clInputDevice::BUTTON_ENTER;
    }
    // Select follows the stick bits, so it has to come after the axis tests above.
    if ((w & clInputDevice::BUTTON_STICK_UP) != 0) {
        w |= clInputDevice::BUTTON_SELECT_UP;
    }
    if ((w & clInputDevice::BUTTON_STICK_DOWN) != 0) {
        w |= clInputDevice::BUTTON_SELECT_DOWN;
    }

    // The previous word is kept for the comparison, and m_button changes only once the new word is
    // complete.
    std::uint32_t const old = m_button;
    m_button = w;
    pressAndRepeat(old);
}
