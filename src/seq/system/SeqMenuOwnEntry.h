#pragma once

#include "game/clGame.h"

#include <array>
#include <cstdint>

// The own race entry as the menu screens and displays reach it: an own entry index outside 0-10
// reads and writes entry 0.
inline stGamePlayer& MenuOwnEntry(clGame& game) {
    int const index = game.m_own_pcb;
    return game.m_entry[static_cast<std::size_t>(index >= 0 && index < clGame::ENTRY_COUNT ? index : 0)];
}

inline stGamePlayer const& MenuOwnEntry(clGame const& game) {
    return MenuOwnEntry(const_cast<clGame&>(game));
}

// Twelve PIN digits (255 for an empty place) as the ghost store's look-ups take them: an empty
// place is -1, never 255 (which a look-up reading raw digits would take as a digit).
inline std::array<char, 12> PinForStore(std::uint8_t const* digits) {
    std::array<char, 12> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = digits[i] <= 9 ? static_cast<char>(digits[i]) : static_cast<char>(-1);
    }
    return out;
}
