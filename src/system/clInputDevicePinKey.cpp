/*
 * Collects the held PIN keys from the three ten-key rows and from the PC keypad into one word, and
 * derives the new presses by comparing it with the word of the previous update. Because both
 * sources share the same bits, a digit already held on one gives no second press on the other. The
 * keypad is read as the keyboard's own last update left it.
 */
#include "system/clInputDevicePinKey.h"

#include "system/clInputDevice.h"
#include "system/clInputDeviceKey.h"
#include "system/clSystemQ7.h"

clInputDevicePinKey::stPinKey const clInputDevicePinKey::l_as_pin_key_list[12] = {
    {0x0800, 0x8000, 0x002}, {0x0800, 0x4000, 0x010}, {0x0800, 0x2000, 0x080}, {0x0800, 0x1000, PIN_DELETE},
    {0x0400, 0x8000, 0x004}, {0x0400, 0x4000, 0x020}, {0x0400, 0x2000, 0x100}, {0x0400, 0x1000, 0x001},
    {0x0200, 0x8000, 0x008}, {0x0200, 0x4000, 0x040}, {0x0200, 0x2000, 0x200}, {0x0200, 0x1000, PIN_DECIDE},
};

namespace {

struct stUsbKey {
    clInputDeviceKey::emKeyID key;
    std::uint32_t pin;
};

// The keyboard's keypad mirrors the ten-key.
constexpr stUsbKey l_as_usb_key_list[12] = {
    {clInputDeviceKey::emKeyID(72), 0x001}, {clInputDeviceKey::emKeyID(73), 0x002},
    {clInputDeviceKey::emKeyID(74), 0x004}, {clInputDeviceKey::emKeyID(75), 0x008},
    {clInputDeviceKey::emKeyID(76), 0x010}, {clInputDeviceKey::emKeyID(77), 0x020},
    {clInputDeviceKey::emKeyID(78), 0x040}, {clInputDeviceKey::emKeyID(79), 0x080},
    {clInputDeviceKey::emKeyID(80), 0x100}, {clInputDeviceKey::emKeyID(81), 0x200},
    {clInputDeviceKey::KEY_KP_MULTIPLY, clInputDevicePinKey::PIN_DELETE},
    {clInputDeviceKey::KEY_KP_ENTER, clInputDevicePinKey::PIN_DECIDE},
};

constexpr int TEN_KEY_ROWS = 3;

}  // namespace

clInputDevicePinKey::clInputDevicePinKey() {
    m_enable = true;
}

std::uint32_t clInputDevicePinKey::Decode(std::uint16_t word) {
    std::uint32_t keys = 0;
    for (stPinKey const& entry : l_as_pin_key_list) {
        // Both lines must be set: 0x8800 has row 0x0800 and column 0x8000 and gives 0x002, digit
        // 1.
        if ((word & entry.row) != 0 && (word & entry.column) != 0) {
            keys |= entry.key;
        }
    }
    return keys;
}

void clInputDevicePinKey::update() {
    if (!m_enable) {
        return;
    }
    std::uint32_t const old = m_pin_button;
    m_pin_button = 0;
    for (int row = 0; row < TEN_KEY_ROWS; ++row) {
        // Each row word is decoded alone. Joined first, 0x8800 and 0x4400 (digits 1 and 5) would
        // also show digits 2 and 4.
        m_pin_button |= Decode(static_cast<std::uint16_t>(clSystemQ7::getTenKeySW(row)));
    }
    clInputDevice const* const input = clInputDevice::getInstance();
    clInputDeviceKey const* const keyboard = input != nullptr ? input->getKey() : nullptr;
    // A disabled keyboard no longer refreshes its key words, so they could show a key long
    // released.
    if (keyboard != nullptr && keyboard->isEnable()) {
        for (stUsbKey const& entry : l_as_usb_key_list) {
            if (keyboard->getButtonKey(entry.key)) {
                m_pin_button |= entry.pin;
            }
        }
    }
    m_pin_trigger = m_pin_button & ~old;
}
