#pragma once

// The start pedal of the emulated I/O board pumped for a game process until it has printed a line.

#include "RunningGame.h"
#include "clJvsBoardPty.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace nsRunningGame {

constexpr std::uint16_t PEDAL_DOWN = 60000;
constexpr std::uint16_t PEDAL_UP = 0;

// Presses and releases the pedal, a second apart, until the line has come or the tries run out;
// the pedal is left up.
inline bool PumpPedalUntil(clRunningGame& game, clJvsBoardPty& board, std::string const& line, int tries) {
    for (int i = 0; i < tries; ++i) {
        board.board().setAnalog(2, i % 2 == 0 ? PEDAL_DOWN : PEDAL_UP);
        if (game.waitForLine(line, std::chrono::seconds(1))) {
            board.board().setAnalog(2, PEDAL_UP);
            return true;
        }
    }
    board.board().setAnalog(2, PEDAL_UP);
    return false;
}

}  // namespace nsRunningGame
