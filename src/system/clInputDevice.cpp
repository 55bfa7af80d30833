/*
 * Merges several input devices into one set of button words and axis values. Each update first
 * drains SDL events into the keyboard and joypad objects, then latches the exit request, applies a
 * pending joypad reset and finally lets the devices compute their new state. The queries then
 * combine those results by slot, where the slot number is the bit position of the device's ID, so
 * 1u << slot can be tested directly against a caller's mask. Queries between two updates therefore
 * see the state that the last update left.
 */
#include "system/clInputDevice.h"

#include "system/clInputBackend.h"
#include "system/clInputDeviceJamma.h"
#include "system/clInputDeviceJoypad.h"
#include "system/clInputDeviceKey.h"
#include "system/clInputDeviceMouse.h"
#include "system/clInputDevicePinKey.h"
#include "system/clStopSignals.h"

#include <algorithm>

namespace {

// Slots of the devices that the queries read, in device-bit order.
constexpr int SLOT_JAMMA = 0;
constexpr int SLOT_JOYPAD = 1;
constexpr int SLOT_KEY = 2;
constexpr int SLOT_MOUSE = 3;
// The ten-key, bit 16, has no slot, so the mask queries and scripts pass it by.
constexpr int QUERY_SLOTS = 4;

// Turns a single-bit ID into its bit position: DEVICE_KEYBOARD is 4, or 1 << 2, and gives 2. The
// ten-key and combined masks give -1.
int Slot(clInputDevice::emDeviceID device) {
    switch (device) {
        case clInputDevice::DEVICE_IO_BOARD: return SLOT_JAMMA;
        case clInputDevice::DEVICE_JOYPAD: return SLOT_JOYPAD;
        case clInputDevice::DEVICE_KEYBOARD: return SLOT_KEY;
        case clInputDevice::DEVICE_MOUSE: return SLOT_MOUSE;
        default: return -1;
    }
}

}  // namespace

clInputDevice* clInputDevice::create() {
    if (sm_instance == nullptr) {
        // The constructor stores the new object in sm_instance, which is why the result of new is
        // not kept here.
        new clInputDevice();
    }
    return sm_instance;
}

clInputDevice::clInputDevice() {
    sm_instance = this;
}

// Defaulted here and not in the header, because deleting through the unique_ptr members needs the
// complete device types, which the header only declares.
clInputDevice::~clInputDevice() = default;

// Each bit is tested on its own, so DEVICE_ALL creates all five devices. A device that already
// exists is kept with its state, which makes repeated calls harmless to held buttons.
void clInputDevice::addDevice(emDeviceID id) {
    if ((id & DEVICE_IO_BOARD) != 0 && m_jamma == nullptr) {
        m_jamma = std::make_unique<clInputDeviceJamma>();
    }
    if ((id & DEVICE_JOYPAD) != 0 && m_joypad == nullptr) {
        m_joypad = std::make_unique<clInputDeviceJoypad>();
    }
    if ((id & DEVICE_KEYBOARD) != 0 && m_key == nullptr) {
        m_key = std::make_unique<clInputDeviceKey>();
    }
    if ((id & DEVICE_MOUSE) != 0 && m_mouse == nullptr) {
        m_mouse = std::make_unique<clInputDeviceMouse>();
    }
    if ((id & DEVICE_TEN_KEY) != 0 && m_pin_key == nullptr) {
        m_pin_key = std::make_unique<clInputDevicePinKey>();
    }
}

void clInputDevice::setScriptedButtons(emDeviceID device, int bits) {
    int const slot = Slot(device);
    if (slot >= 0) {
        // The device ID doubles as the flag that UpdateDevice() tests with 1u << slot. The flag
        // stays set afterwards, so a script of 0 means that nothing is held, not that the device
        // goes back to its own readings.
        m_scripted_devices = static_cast<uint8_t>(m_scripted_devices | device);
        m_scripted[slot] = static_cast<uint32_t>(bits);
    }
}

void clInputDevice::update() {
    // Events come first so that the device updates below already work with this frame's key and
    // button changes.
    ReadEventQueue();
    if (m_key != nullptr && m_key->isExit()) {
        m_exit = true;
    }
    // The exit flag is only ever set in this class, so a request stays visible however late the
    // game asks for it.
    if (clStopSignals::IsRequested()) {
        m_exit = true;
    }
    // The reset sits between the event pump and the joypad's update. Button presses pumped in this
    // same frame are wiped too, and the update below then sees no event buttons. A button that is
    // physically held counts again only after a new down event.
    if (m_joypad_reset) {
        m_joypad_reset = false;
        if (m_joypad != nullptr) {
            m_joypad->clearEventButtons();
        }
        m_scripted[SLOT_JOYPAD] = 0;
    }
    UpdateDevice(SLOT_JAMMA, m_jamma.get());
    UpdateDevice(SLOT_JOYPAD, m_joypad.get());
    UpdateDevice(SLOT_KEY, m_key.get());
    UpdateDevice(SLOT_MOUSE, m_mouse.get());
    // The ten-key is updated directly because it has neither a slot nor a script.
    if (m_pin_key != nullptr) {
        m_pin_key->update();
    }
}

void clInputDevice::UpdateDevice(int slot, clInputInterface* device) {
    if (device == nullptr) {
        return;
    }
    if ((m_scripted_devices & (1u << slot)) != 0) {
        device->updateScripted(m_scripted[slot]);
    } else {
        device->update();
    }
}

void clInputDevice::ReadEventQueue() {
    clInputBackend& backend = clInputBackend::get();
    SDL_Event event{};
    // The cap bounds the work of one frame, and what is left stays queued for the next update. The
    // count is tested before pollEvent(), so no event is taken from the queue and then dropped at
    // the limit.
    for (int i = 0; i < EVENTS_PER_UPDATE && backend.pollEvent(event); ++i) {
        switch (event.type) {
            case SDL_QUIT:
                m_exit = true;
                break;
            case SDL_KEYDOWN:
                if (m_key != nullptr) {
                    m_key->setEventKey(event.key.keysym.sym, true);
                }
                break;
            case SDL_KEYUP:
                // The exit key works on release and does not need a keyboard device to have been
                // added.
                if (event.key.keysym.sym == EXIT_KEY) {
                    m_exit = true;
                }
                if (m_key != nullptr) {
                    m_key->setEventKey(event.key.keysym.sym, false);
                }
                break;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                if (m_joypad != nullptr && event.jbutton.which == 0) {
                    // Both event types share this call; the comparison supplies the down flag.
                    m_joypad->setEventButton(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
                }
                break;
            default:
                break;
        }
    }
}

// The position in this array must match the slot constants, since the queries use one index for
// both the mask bit and the device.
std::array<clInputInterface const*, 4> clInputDevice::QueryDevices() const {
    return {m_jamma.get(), m_joypad.get(), m_key.get(), m_mouse.get()};
}

// Joins the held bits of the selected devices. A mask of 5 reads slots 0 and 2, the I/O board and
// the keyboard; selected devices that were never added contribute nothing.
uint32_t clInputDevice::getButtonRaw(uint8_t devices) const {
    uint32_t bits = 0;
    std::array<clInputInterface const*, 4> const all = QueryDevices();
    for (int slot = 0; slot < QUERY_SLOTS; ++slot) {
        if ((devices & (1u << slot)) != 0 && all[slot] != nullptr) {
            bits |= all[slot]->getButton();
        }
    }
    return bits;
}

// Presses are worked out per device before they are joined, so a bit can be reported as newly
// pressed on one device while another device already holds it.
uint32_t clInputDevice::getTriggerRaw(uint8_t devices) const {
    uint32_t bits = 0;
    std::array<clInputInterface const*, 4> const all = QueryDevices();
    for (int slot = 0; slot < QUERY_SLOTS; ++slot) {
        if ((devices & (1u << slot)) != 0 && all[slot] != nullptr) {
            bits |= all[slot]->getTrigger();
        }
    }
    return bits;
}

uint32_t clInputDevice::getRepeatRaw(uint8_t devices) const {
    uint32_t bits = 0;
    std::array<clInputInterface const*, 4> const all = QueryDevices();
    for (int slot = 0; slot < QUERY_SLOTS; ++slot) {
        if ((devices & (1u << slot)) != 0 && all[slot] != nullptr) {
            bits |= all[slot]->getRepeat();
        }
    }
    return bits;
}

// True when at least one of the given bits is held; it does not require all of them. The cast
// keeps the bit pattern, including the top bit used for steering right.
bool clInputDevice::getButton(int bits, uint8_t devices) const {
    return (getButtonRaw(devices) & static_cast<uint32_t>(bits)) != 0;
}

bool clInputDevice::getTrigger(int bits, uint8_t devices) const {
    return (getTriggerRaw(devices) & static_cast<uint32_t>(bits)) != 0;
}

bool clInputDevice::getRepeat(int bits, uint8_t devices) const {
    return (getRepeatRaw(devices) & static_cast<uint32_t>(bits)) != 0;
}

float clInputDevice::getAxis(int index, uint8_t devices) const {
    float sum = 0.0f;
    std::array<clInputInterface const*, 4> const all = QueryDevices();
    for (int slot = 0; slot < QUERY_SLOTS; ++slot) {
        if ((devices & (1u << slot)) != 0 && all[slot] != nullptr) {
            sum += all[slot]->getAxis(index);
        }
    }
    // Two devices pushed the same way could exceed the range: 0.8 and 0.7 add up to 1.5 and come
    // back as 1.0. Opposite directions cancel out.
    return std::clamp(sum, -1.0f, 1.0f);
}

float clInputDevice::getHandle() const {
    float sum = 0.0f;
    for (clInputInterface const* device : QueryDevices()) {
        sum += device != nullptr ? device->getHandle() : 0.0f;
    }
    return sum;
}

// A full 1.0 from one device and 0.5 from another give 1.5, so a caller that needs a 0 to 1 range
// has to limit the value itself.
float clInputDevice::getAccel() const {
    float sum = 0.0f;
    for (clInputInterface const* device : QueryDevices()) {
        sum += device != nullptr ? device->getAccel() : 0.0f;
    }
    return sum;
}

float clInputDevice::getBrake() const {
    float sum = 0.0f;
    for (clInputInterface const* device : QueryDevices()) {
        sum += device != nullptr ? device->getBrake() : 0.0f;
    }
    return sum;
}

bool clInputDevice::isJoypad() const {
    return m_joypad != nullptr && m_joypad->isEnable();
}

// The switch compares the whole value, so a combination of bits, DEVICE_ALL included, gives false.
bool clInputDevice::isDevice(emDeviceID id) const {
    switch (id) {
        case DEVICE_IO_BOARD: return m_jamma != nullptr && m_jamma->isEnable();
        case DEVICE_JOYPAD: return isJoypad();
        case DEVICE_KEYBOARD: return m_key != nullptr && m_key->isEnable();
        case DEVICE_MOUSE: return m_mouse != nullptr && m_mouse->isEnable();
        case DEVICE_TEN_KEY: return m_pin_key != nullptr && m_pin_key->isEnable();
        default: return false;
    }
}

void clInputDevice::setLamp(uint8_t bits) {
    for (clInputInterface* device : LampDevices()) {
        if (device != nullptr) {
            device->setLamp(bits);
        }
    }
}

void clInputDevice::clrLamp(uint8_t bits) {
    for (clInputInterface* device : LampDevices()) {
        if (device != nullptr) {
            device->clrLamp(bits);
        }
    }
}

// The same devices in the same order as QueryDevices(), but not const, because setting a lamp
// changes the device.
std::array<clInputInterface*, 4> clInputDevice::LampDevices() {
    return {m_jamma.get(), m_joypad.get(), m_key.get(), m_mouse.get()};
}

// The calibration values are static members of the device class, so they can be set before an I/O
// board device is added. The board read looks them up every time, so a change counts from the next
// read. The same holds for the four setters below.
void clInputDevice::setJammaHandleCenter(long value) {
    clInputDeviceJamma::sm_handle_center = static_cast<std::int32_t>(value);
}

void clInputDevice::setJammaHandleLeftMax(long value) {
    clInputDeviceJamma::sm_handle_left_max = static_cast<std::int32_t>(value);
}

void clInputDevice::setJammaHandleRightMax(long value) {
    clInputDeviceJamma::sm_handle_right_max = static_cast<std::int32_t>(value);
}

void clInputDevice::setJammaAccelCenter(long value) {
    clInputDeviceJamma::sm_accel_center = static_cast<std::int32_t>(value);
}

void clInputDevice::setJammaAccelMax(long value) {
    clInputDeviceJamma::sm_accel_max = static_cast<std::int32_t>(value);
}
