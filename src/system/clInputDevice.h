#pragma once

#include "common/teSingleton.h"

#include <array>
#include <cstdint>
#include <memory>

class clInputInterface;
class clInputDeviceJamma;
class clInputDeviceJoypad;
class clInputDeviceKey;
class clInputDeviceMouse;
class clInputDevicePinKey;

// The game's one source of player and operator input. It owns up to five devices (I/O board,
// joypad, keyboard, mouse, PIN ten-key), updates them once per frame and answers which buttons
// are held, newly pressed or auto-repeated, and the steering, accelerator and brake values. Every
// device speaks the same button bits, so game code asks for enter or select up without knowing
// which device gave it. The update also pumps SDL's event queue and latches the exit request
// (window closed, "q" released, Escape, SIGINT or SIGTERM). Main thread only.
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

    // The common button bits.
    static constexpr int BUTTON_ACCEL = 0x2;  // also decide in menus
    static constexpr int BUTTON_BRAKE = 0x4;
    static constexpr int BUTTON_RETURN = 0x100;
    static constexpr int BUTTON_SHIFT_1 = 0x1000;
    static constexpr int BUTTON_SHIFT_2 = 0x2000;
    static constexpr int BUTTON_SHIFT_3 = 0x4000;
    static constexpr int BUTTON_SHIFT_4 = 0x8000;
    static constexpr int BUTTON_ENTER = 0x10000;
    static constexpr int BUTTON_SERVICE = 0x20000;
    static constexpr int BUTTON_SELECT_UP = 0x40000;
    static constexpr int BUTTON_SELECT_DOWN = 0x80000;
    static constexpr int BUTTON_TEST = 0x100000;
    static constexpr int BUTTON_VIEW_CHANGE = 0x200000;
    static constexpr int BUTTON_NITROUS = 0x400000;
    static constexpr int BUTTON_STICK_UP = 0x10000000;
    static constexpr int BUTTON_STICK_DOWN = 0x20000000;
    static constexpr int BUTTON_STEER_LEFT = 0x40000000;
    static constexpr uint32_t BUTTON_STEER_RIGHT = 0x80000000u;

    // The SDL key symbol whose release asks to leave.
    static constexpr int EXIT_KEY = 113;  // "q"
    static constexpr int EVENTS_PER_UPDATE = 256;

    static clInputDevice* create();
    ~clInputDevice();
    clInputDevice(clInputDevice const&) = delete;
    clInputDevice& operator=(clInputDevice const&) = delete;

    // Creates each device of the mask that does not exist yet.
    void addDevice(emDeviceID id);

    // One frame of input: the event queue, then the I/O board, joypad, keyboard, mouse, ten-key.
    void update();

    // The queries over a device mask read the I/O board, joypad, keyboard and mouse only.
    bool getButton(int bits, uint8_t devices) const;
    bool getTrigger(int bits, uint8_t devices) const;
    bool getRepeat(int bits, uint8_t devices) const;
    uint32_t getButtonRaw(uint8_t devices) const;
    uint32_t getTriggerRaw(uint8_t devices) const;
    uint32_t getRepeatRaw(uint8_t devices) const;
    // Axis `index` summed over the selected devices that have it, clamped to -1..1.
    float getAxis(int index, uint8_t devices) const;
    // Sums over every existing device, not clamped.
    float getHandle() const;
    float getAccel() const;
    float getBrake() const;

    bool isExit() const { return m_exit; }
    bool isJoypad() const;
    // The device of that single bit exists and is enabled.
    bool isDevice(emDeviceID id) const;
    void setLamp(uint8_t bits);
    void clrLamp(uint8_t bits);

    static void setJammaHandleCenter(long value);
    static void setJammaHandleLeftMax(long value);
    static void setJammaHandleRightMax(long value);
    static void setJammaAccelCenter(long value);
    static void setJammaAccelMax(long value);

    // When set, the next update clears the joypad's event buttons and the flag.
    void setJoypadReset(bool reset) { m_joypad_reset = reset; }
    bool isJoypadReset() const { return m_joypad_reset; }

    // The devices, or null until added.
    clInputDeviceJamma* getJamma() const { return m_jamma.get(); }
    clInputDeviceJoypad* getJoypad() const { return m_joypad.get(); }
    clInputDeviceKey* getKey() const { return m_key.get(); }
    clInputDeviceMouse* getMouse() const { return m_mouse.get(); }
    clInputDevicePinKey* getPinKey() const { return m_pin_key.get(); }

    // Scripted input for tests and tools: from the next update on, an added device (I/O board,
    // joypad, keyboard or mouse) holds exactly `bits`, with the usual press and repeat, instead
    // of what it reads. A joypad reset clears the joypad's script.
    void setScriptedButtons(emDeviceID device, int bits);
    void requestExit() { m_exit = true; }

private:
    clInputDevice();
    void ReadEventQueue();
    void UpdateDevice(int slot, clInputInterface* device);
    // The I/O board, joypad, keyboard and mouse in device-bit order; null where missing.
    std::array<clInputInterface const*, 4> QueryDevices() const;
    std::array<clInputInterface*, 4> LampDevices();

    bool m_exit = false;
    bool m_joypad_reset = false;
    std::unique_ptr<clInputDeviceJamma> m_jamma;
    std::unique_ptr<clInputDeviceJoypad> m_joypad;
    std::unique_ptr<clInputDeviceKey> m_key;
    std::unique_ptr<clInputDeviceMouse> m_mouse;
    std::unique_ptr<clInputDevicePinKey> m_pin_key;
    uint8_t m_scripted_devices = 0;
    std::array<uint32_t, 4> m_scripted{};
};
