#pragma once

#include "common/teSingleton.h"

#include <array>
#include <cstdint>

// The input aggregator: the devices chosen at start-up are read once per frame, and callers ask
// for held buttons or new presses by button bits and a device mask.
//
// This is the small stand-in that serves until the cabinet's device drivers exist: it reads the
// window's quit request and the 'q' key from the SDL event queue, and every device's buttons can
// be scripted (tests, tools). No I/O board, joypad or ten-key is read.
class clInputDevice : public teSingleton<clInputDevice> {
public:
    enum emDeviceID : uint8_t {
        DEVICE_IO_BOARD = 1,
        DEVICE_JOYPAD = 2,
        DEVICE_KEYBOARD = 4,
        DEVICE_MOUSE = 8,
        DEVICE_TEN_KEY = 16,
        DEVICE_ALL = 255
    };

    static constexpr int BUTTON_ENTER = 0x10000;
    static constexpr int BUTTON_TEST = 0x100000;
    static constexpr int BUTTON_VIEW_CHANGE = 0x200000;

    static clInputDevice* create();
    ~clInputDevice();

    void addDevice(emDeviceID id);
    bool hasDevice(emDeviceID id) const { return (m_devices & id) != 0; }

    // Reads every added device for this frame.
    void update();

    // Any selected device holds one of the bits this frame.
    bool getButton(int bits, uint8_t devices) const;
    // Any selected device pressed one of the bits this frame (held now, not in the frame before).
    bool getTrigger(int bits, uint8_t devices) const;

    // The player asked to leave (window closed, 'q', SIGINT or SIGTERM).
    bool isExit() const { return m_exit; }

    // When set, the next update forgets the joypad's held buttons and clears the flag.
    void setJoypadReset(bool reset) { m_joypad_reset = reset; }
    bool isJoypadReset() const { return m_joypad_reset; }

    // Scripted input: the buttons a device holds from the next update on.
    void setScriptedButtons(emDeviceID device, int bits);
    void requestExit() { m_exit = true; }

private:
    clInputDevice();
    static int DeviceIndex(emDeviceID device);
    void ReadEventQueue();

    static constexpr int DEVICE_COUNT = 5;
    uint8_t m_devices = 0;
    bool m_joypad_reset = false;
    bool m_exit = false;
    std::array<int, DEVICE_COUNT> m_held{};
    std::array<int, DEVICE_COUNT> m_previous{};
    std::array<int, DEVICE_COUNT> m_scripted{};
};
