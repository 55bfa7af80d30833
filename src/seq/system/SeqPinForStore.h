#pragma once

#include <array>
#include <cstdint>

// Twelve PIN digits (255 for an empty place) as the ghost store's look-ups take them: an empty
// place is -1, never 255 (which a look-up reading raw digits would take as a digit).
inline std::array<char, 12> PinForStore(std::uint8_t const* digits) {
    std::array<char, 12> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = digits[i] <= 9 ? static_cast<char>(digits[i]) : static_cast<char>(-1);
    }
    return out;
}
