#pragma once

#include "game/car_interface/carConfigCarType.h"
#include "game/ghost/clGhostId.h"
#include "game/stCarParts.h"

#include <array>
#include <cstdint>

// Who drives a race entry: nobody, this cabinet's player, the player of linked cabinet 0-3
// (cabinet n gives n + 2), or a ghost opponent.
enum enGamePlayer : int32_t {
    enGamePlayer_None = 0,
    enGamePlayer_Own = 1,
    enGamePlayer_Pcb0 = 2,
    enGamePlayer_Ghost = 6,
    enGamePlayer_Last = 7,
};

// One race entry of the play.
struct stGamePlayer {
    static constexpr uint8_t NO_DIGIT = 255;

    int32_t m_car_id = 1;                 // enGameCarId
    int32_t m_transmission = 1;           // enGameTransmission
    stCarParts m_parts;
    std::array<char, 4> m_name{};         // not terminated when four characters long
    std::array<uint8_t, 12> m_pin{};      // digits 0-9, NO_DIGIT where empty
    int32_t m_player = enGamePlayer_None; // enGamePlayer
    clGhostId m_dummy;
    bool m_racing = false;                // the entry takes part in the current race
};
