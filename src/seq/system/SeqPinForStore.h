#pragma once

#include <array>
#include <cstdint>

// Twelve PIN digits (255 for an empty place) as the ghost store's look-ups take them: they read
// each place as a signed digit clamped into -1..9, so an empty place must reach them as -1, or
// every PIN shorter than twelve digits would read as one ending in 9s.
inline std::array<char, 12> PinForStore(std::uint8_t const* digits) {
    std::array<char, 12> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = digits[i] <= 9 ? static_cast<char>(digits[i]) : static_cast<char>(-1);
    }
    return out;
}
