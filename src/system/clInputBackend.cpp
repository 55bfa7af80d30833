/*
 * Routes every input read either to SDL or to a replacement backend. The choice is made on each
 * get() call from one file-level pointer, so an install takes effect at the next call. The SDL
 * methods forward to the library and add the checks that keep reads valid while a subsystem is
 * down.
 */
#include "system/clInputBackend.h"

#include <utility>

namespace {

clInputBackendSdl s_sdl;
clInputBackend* s_installed = nullptr;

// Joystick handles travel as void*, so this cast holds only for handles that came from this
// backend's openJoystick().
SDL_Joystick* Stick(clInputBackend::Joystick stick) {
    return static_cast<SDL_Joystick*>(stick);
}

}  // namespace

clInputBackend& clInputBackend::get() {
    return s_installed != nullptr ? *s_installed : s_sdl;
}

// Passing the returned pointer back to install() restores the earlier state, even when that
// pointer is null.
clInputBackend* clInputBackend::install(clInputBackend* backend) {
    return std::exchange(s_installed, backend);
}

bool clInputBackendSdl::pollEvent(SDL_Event& event) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_PollEvent(&event) != 0;
}

bool clInputBackendSdl::isKeyDown(SDLKey key) {
    int count = 0;
    Uint8 const* const state = SDL_GetKeyState(&count);
    // The bounds tests must come before the index, because the array has only count entries.
    return state != nullptr && key >= 0 && static_cast<int>(key) < count && state[key] != 0;
}

int clInputBackendSdl::joystickCount() {
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0 ? SDL_NumJoysticks() : 0;
}

clInputBackend::Joystick clInputBackendSdl::openJoystick(int index) {
    return SDL_JoystickOpen(index);
}

bool clInputBackendSdl::isJoystickOpen(int index) {
    return SDL_JoystickOpened(index) != 0;
}

void clInputBackendSdl::closeJoystick(Joystick stick) {
    SDL_JoystickClose(Stick(stick));
}

int clInputBackendSdl::joystickAxes(Joystick stick) {
    return SDL_JoystickNumAxes(Stick(stick));
}

int clInputBackendSdl::joystickButtons(Joystick stick) {
    return SDL_JoystickNumButtons(Stick(stick));
}

std::int16_t clInputBackendSdl::joystickAxis(Joystick stick, int axis) {
    return SDL_JoystickGetAxis(Stick(stick), axis);
}

void clInputBackendSdl::enableJoystickEvents() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        SDL_JoystickEventState(SDL_ENABLE);
    }
}

std::uint8_t clInputBackendSdl::mouseState(int& x, int& y) {
    return SDL_GetMouseState(&x, &y);
}
