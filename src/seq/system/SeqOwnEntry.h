#pragma once

#include "game/clGame.h"
#include "seq/system/SeqPinForStore.h"

#include <array>

// The own race entry as the menu screens reach it: writes go only to an own entry index of 0 to 10
// (an index outside leaves every entry alone); reads take entry 0 for an index outside.
inline stGamePlayer* SeqOwnEntryForWrite(clGame& game) {
    int const index = game.m_own_pcb;
    if (index < 0 || index >= clGame::ENTRY_COUNT) {
        return nullptr;
    }
    return &game.m_entry[static_cast<std::size_t>(index)];
}

inline stGamePlayer const& SeqOwnEntryForRead(clGame const& game) {
    int const index = game.m_own_pcb;
    return game.m_entry[static_cast<std::size_t>(index >= 0 && index < clGame::ENTRY_COUNT ? index : 0)];
}

// The own entry's twelve PIN digits as the ghost store's look-ups take them (an empty place, 255,
// reads as -1).
inline char const* SeqOwnPin(clGame const& game) {
    return reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(&SeqOwnEntryForRead(game)));
}

// The own entry's PIN as the store's look-ups take it (see PinForStore).
inline std::array<char, 12> SeqOwnPinForStore(clGame const& game) {
    return PinForStore(clGame::GetStGamePlayerPinCode(&SeqOwnEntryForRead(game)));
}
