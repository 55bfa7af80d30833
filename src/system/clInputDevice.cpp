#include "system/clInputDevice.h"

#include "system/clStopSignals.h"

#include <SDL/SDL.h>

clInputDevice* clInputDevice::create() {
    if (sm_instance == nullptr) {
        new clInputDevice();
    }
    return sm_instance;
}

clInputDevice::clInputDevice() {
    sm_instance = this;
}

clInputDevice::~clInputDevice() = default;

int clInputDevice::DeviceIndex(emDeviceID device) {
    switch (device) {
        case DEVICE_IO_BOARD: return 0;
        case DEVICE_JOYPAD: return 1;
        case DEVICE_KEYBOARD: return 2;
        case DEVICE_MOUSE: return 3;
        case DEVICE_TEN_KEY: return 4;
        default: return -1;
    }
}

void clInputDevice::addDevice(emDeviceID id) {
    if (DeviceIndex(id) >= 0) {
        m_devices = static_cast<uint8_t>(m_devices | id);
    }
}

void clInputDevice::setScriptedButtons(emDeviceID device, int bits) {
    int const index = DeviceIndex(device);
    if (index >= 0) {
        m_scripted[index] = bits;
    }
}

void clInputDevice::update() {
    int const joypad = DeviceIndex(DEVICE_JOYPAD);
    if (m_joypad_reset) {
        m_joypad_reset = false;
        m_scripted[joypad] = 0;
        m_held[joypad] = 0;
    }
    for (int i = 0; i < DEVICE_COUNT; ++i) {
        m_previous[i] = m_held[i];
        bool const added = (m_devices & (1 << i)) != 0;
        m_held[i] = added ? m_scripted[i] : 0;
    }
    ReadEventQueue();
    if (clStopSignals::IsRequested()) {
        m_exit = true;
    }
}

void clInputDevice::ReadEventQueue() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            m_exit = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q) {
            m_exit = true;
        }
    }
}

bool clInputDevice::getButton(int bits, uint8_t devices) const {
    for (int i = 0; i < DEVICE_COUNT; ++i) {
        if ((devices & (1 << i)) != 0 && (m_held[i] & bits) != 0) {
            return true;
        }
    }
    return false;
}

bool clInputDevice::getTrigger(int bits, uint8_t devices) const {
    for (int i = 0; i < DEVICE_COUNT; ++i) {
        if ((devices & (1 << i)) != 0 && (m_held[i] & ~m_previous[i] & bits) != 0) {
            return true;
        }
    }
    return false;
}
