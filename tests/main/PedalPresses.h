#pragma once

// The start pedal of the emulated I/O board pumped for a game process until it has printed a line,
// and the waits on the game's lines that such scripts time their board events on.

#include "RunningGame.h"
#include "clJvsBoardPty.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nsRunningGame {

constexpr std::uint16_t PEDAL_DOWN = 60000;
constexpr std::uint16_t PEDAL_UP = 0;

// Presses and releases the pedal (`up` its position at rest), a second apart, until `arrived`
// (which waits up to that second) holds or the tries run out; the pedal is left up.
template <typename Arrived>
bool PumpPedal(clJvsBoard& board, std::uint16_t up, int tries, Arrived const& arrived) {
    for (int i = 0; i < tries; ++i) {
        board.setAnalog(2, i % 2 == 0 ? PEDAL_DOWN : up);
        if (arrived(std::chrono::seconds(1))) {
            board.setAnalog(2, up);
            return true;
        }
    }
    board.setAnalog(2, up);
    return false;
}

// Presses and releases the pedal, a second apart, until the line has come or the tries run out;
// the pedal is left up.
inline bool PumpPedalUntil(clRunningGame& game, clJvsBoardPty& board, std::string const& line, int tries) {
    return PumpPedal(board.board(), PEDAL_UP, tries,
                     [&](std::chrono::seconds limit) { return game.waitForLine(line, limit); });
}

// How many of the game's lines so far start with `prefix`.
inline std::size_t CountLinesStarting(clRunningGame const& game, std::string const& prefix) {
    std::size_t count = 0;
    for (std::string const& line : game.lines()) {
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

// Until `count` of the game's lines start with `prefix`, within `limit`; false as soon as the game
// has ended without them.
inline bool WaitForLinesStarting(clRunningGame& game, std::string const& prefix, std::size_t count,
                                 std::chrono::seconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (CountLinesStarting(game, prefix) < count) {
        if (std::chrono::steady_clock::now() >= deadline || game.waitForEnd(std::chrono::seconds(0)) != -1) {
            return false;
        }
        game.waitForLine("\n", std::chrono::seconds(1));  // no line holds one: reads what came meanwhile
    }
    return true;
}

}  // namespace nsRunningGame
