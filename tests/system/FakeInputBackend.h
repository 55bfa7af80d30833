/*
 * Stands in for the input backend, so that tests decide what the polling code reads. Setters fill
 * plain members and the overrides hand them back: keys and mouse keep their state until changed,
 * while events are used up in the order they were pushed. The two are independent, so a pushed
 * event changes no key, stick or mouse state.
 */
#pragma once

#include "system/clInputBackend.h"

#include <array>
#include <deque>
#include <vector>

// Keys, sticks, the mouse and the event queue set directly by a test. Installed for its lifetime.
class FakeInputBackend : public clInputBackend {
public:
    // opens decides whether an attempt to open succeeds, open records the present state, and the
    // size of axes is the axis count reported.
    struct Stick {
        bool opens = true;
        std::vector<std::int16_t> axes;
        int buttons = 16;
        bool open = false;
    };

    // install returns the backend it replaces, which the destructor puts back; nested fakes must
    // therefore end in reverse order.
    FakeInputBackend() { m_previous = clInputBackend::install(this); }
    ~FakeInputBackend() override { clInputBackend::install(m_previous); }

    // An out-of-range key throws here, whereas isKeyDown reports it as not pressed.
    void setKey(SDLKey key, bool down) { m_keys.at(key) = down; }
    void pushEvent(SDL_Event const& event) { m_events.push_back(event); }
    void pushJoyButton(int stick, int button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        event.jbutton.which = static_cast<Uint8>(stick);
        event.jbutton.button = static_cast<Uint8>(button);
        m_events.push_back(event);
    }
    void setMouse(std::uint8_t buttons, int x, int y) {
        m_mouse_buttons = buttons;
        m_mouse_x = x;
        m_mouse_y = y;
    }

    // Opened handles point into this vector, so adding or removing sticks while one is open can
    // leave its handle dangling.
    std::vector<Stick> sticks;
    bool eventsEnabled = false;

    bool pollEvent(SDL_Event& event) override {
        if (m_events.empty()) {
            return false;
        }
        event = m_events.front();
        m_events.pop_front();
        return true;
    }
    bool isKeyDown(SDLKey key) override { return key >= 0 && key < SDLK_LAST && m_keys[key]; }
    int joystickCount() override { return static_cast<int>(sticks.size()); }
    Joystick openJoystick(int index) override {
        Stick& stick = sticks.at(index);
        stick.open = stick.opens;
        return stick.opens ? &stick : nullptr;
    }
    bool isJoystickOpen(int index) override { return sticks.at(index).open; }
    void closeJoystick(Joystick stick) override { static_cast<Stick*>(stick)->open = false; }
    int joystickAxes(Joystick stick) override { return static_cast<int>(static_cast<Stick*>(stick)->axes.size()); }
    int joystickButtons(Joystick stick) override { return static_cast<Stick*>(stick)->buttons; }
    std::int16_t joystickAxis(Joystick stick, int axis) override { return static_cast<Stick*>(stick)->axes.at(axis); }
    void enableJoystickEvents() override { eventsEnabled = true; }
    std::uint8_t mouseState(int& x, int& y) override {
        x = m_mouse_x;
        y = m_mouse_y;
        return m_mouse_buttons;
    }

private:
    clInputBackend* m_previous = nullptr;
    std::array<bool, SDLK_LAST> m_keys{};
    std::deque<SDL_Event> m_events;
    std::uint8_t m_mouse_buttons = 0;
    int m_mouse_x = 0;
    int m_mouse_y = 0;
};
