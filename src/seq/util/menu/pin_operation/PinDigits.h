#pragma once

// The typed digits of the PIN screens and what the ten-key gives them.
#include "seq/system/SeqPinForStore.h"

#include <array>
#include <cstdint>

namespace nsPinDigits {

constexpr int PLACES = 12;
constexpr std::uint8_t EMPTY = 255;  // a place without a digit
constexpr std::uint32_t DIGIT_KEYS = 0x3FF;  // ten-key trigger bits 0-9: the digit keys 0-9

using tTyped = std::array<std::uint8_t, PLACES>;
static_assert(PLACES == 12, "the store takes twelve PIN places");

// The typed places as the store's look-ups take them: an empty place reaches them as -1.
inline std::array<char, PLACES> ForStore(tTyped const& typed) {
    return PinForStore(typed.data());
}

// The highest digit among the digit keys newly pressed in one frame, -1 for none.
inline int HighestDigit(std::uint32_t keys) {
    for (int digit = 9; digit >= 0; --digit) {
        if ((keys & (1u << digit)) != 0) {
            return digit;
        }
    }
    return -1;
}

}  // namespace nsPinDigits
