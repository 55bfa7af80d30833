#pragma once

#include "system/clInputInterface.h"

#include <cstdint>

// The numeric ten-key on which players type their PIN: decoded from the three row words of the
// board's ten-key scan, and mirrored by the keyboard's keypad. Its keys are published only in
// their own words; the common button words stay 0.
class clInputDevicePinKey : public clInputInterface {
public:
    // PIN key bits: bit d is digit d.
    static constexpr std::uint32_t PIN_DELETE = 0x400;  // "*"
    static constexpr std::uint32_t PIN_DECIDE = 0x800;  // "#"

    struct stPinKey {
        std::uint16_t row;     // row line of the ten-key word
        std::uint16_t column;  // column line of the ten-key word
        std::uint32_t key;     // PIN key bit
    };
    static stPinKey const l_as_pin_key_list[12];

    clInputDevicePinKey();

    void update() override;
    std::uint32_t getPinButton() const { return m_pin_button; }
    std::uint32_t getPinTrigger() const { return m_pin_trigger; }

    // The PIN keys a ten-key row word shows (the row is taken from the word's own row lines).
    static std::uint32_t Decode(std::uint16_t word);

private:
    std::uint32_t m_pin_button = 0;   // held PIN keys
    std::uint32_t m_pin_trigger = 0;  // PIN keys newly pressed
};
