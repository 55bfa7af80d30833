#pragma once

// The typed digits of the PIN screens and what the ten-key gives them.
#include <array>
#include <cstdint>

namespace nsPinDigits {

constexpr int PLACES = 12;
constexpr std::uint8_t EMPTY = 255;  // a place without a digit
constexpr std::uint32_t DIGIT_KEYS = 0x3FF;  // ten-key trigger bits 0-9: the digit keys 0-9

using tTyped = std::array<std::uint8_t, PLACES>;

// The store's look-ups read each place as a signed digit and clamp it into -1..9: an empty place
// must reach them as -1, or every PIN shorter than twelve digits would read as one ending in 9s.
inline std::array<char, PLACES> ForStore(tTyped const& typed) {
    std::array<char, PLACES> out{};
    for (int i = 0; i < PLACES; ++i) {
        std::uint8_t const digit = typed[static_cast<std::size_t>(i)];
        out[static_cast<std::size_t>(i)] = digit <= 9 ? static_cast<char>(digit) : static_cast<char>(-1);
    }
    return out;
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
