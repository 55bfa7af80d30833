#pragma once

#include <SDL/SDL.h>

#include <cstdint>

// What the input devices take from SDL: the event queue, the keyboard state, the joysticks and
// the mouse. The game uses the SDL backend; tests install one of their own to set keys, axes and
// buttons directly (SDL's event queue does not change what its key state reports).
// Main thread only.
class clInputBackend {
public:
    using Joystick = void*;

    virtual ~clInputBackend() = default;

    // The next queued event; false when the queue is empty.
    virtual bool pollEvent(SDL_Event& event) = 0;
    // True while the key is down; false for a symbol outside the key state.
    virtual bool isKeyDown(SDLKey key) = 0;
    virtual int joystickCount() = 0;
    // The opened stick, or null when it cannot be opened.
    virtual Joystick openJoystick(int index) = 0;
    virtual bool isJoystickOpen(int index) = 0;
    virtual void closeJoystick(Joystick stick) = 0;
    virtual int joystickAxes(Joystick stick) = 0;
    virtual int joystickButtons(Joystick stick) = 0;
    virtual std::int16_t joystickAxis(Joystick stick, int axis) = 0;
    virtual void enableJoystickEvents() = 0;
    // The pressed-button mask (SDL_BUTTON masks) and the pointer in window coordinates.
    virtual std::uint8_t mouseState(int& x, int& y) = 0;

    // The backend in use: the SDL one unless a test installed another.
    static clInputBackend& get();
    // Installs `backend` (not owned; null puts the SDL backend back) and returns the previous one.
    static clInputBackend* install(clInputBackend* backend);
};

// The backend over SDL itself. Nothing is read from the event queue while SDL's video is not
// initialised (no window: tools and tests without a display).
class clInputBackendSdl : public clInputBackend {
public:
    bool pollEvent(SDL_Event& event) override;
    bool isKeyDown(SDLKey key) override;
    int joystickCount() override;
    Joystick openJoystick(int index) override;
    bool isJoystickOpen(int index) override;
    void closeJoystick(Joystick stick) override;
    int joystickAxes(Joystick stick) override;
    int joystickButtons(Joystick stick) override;
    std::int16_t joystickAxis(Joystick stick, int axis) override;
    void enableJoystickEvents() override;
    std::uint8_t mouseState(int& x, int& y) override;
};
