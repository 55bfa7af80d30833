#pragma once

// The start pedal of the emulated I/O board pumped for a game process until it has printed a line,
// and the waits on the game's lines that such scripts time their board events on.

#include "RunningGame.h"
#include "clJvsBoardPty.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The lines of a cabinet that froze on its error screen, which only the test switch leaves: the
// wheel board's error (the I/O board's clears itself once the board answers again). A play driven
// through the boards cannot go on after one, so its waits end there (clRunningGame::haltWaitsOn).
inline std::vector<std::string> FrozenCabinetLines() {
    return {"[WHEEL] device error"};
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
// has ended or halted (clRunningGame::haltWaitsOn) without them.
inline bool WaitForLinesStarting(clRunningGame& game, std::string const& prefix, std::size_t count,
                                 std::chrono::seconds limit) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (CountLinesStarting(game, prefix) < count) {
        if (std::chrono::steady_clock::now() >= deadline || !game.halt().empty() ||
            game.waitForEnd(std::chrono::seconds(0)) != -1) {
            return false;
        }
        game.waitForLine("\n", std::chrono::seconds(1));  // no line holds one: reads what came meanwhile
    }
    return true;
}

// Types `keys` on the ten-key while the PIN screen `screen` ("PIN input", "pin register") is open
// and shows `shown` digits; `key(k, down)` holds or lets go one key of the board. Each key is held
// until the game has taken it: a digit until the screen shows one digit more, the decide key "#"
// until the screen's body has ended. A key let go before a frame read it is lost, and on a loaded
// machine one frame can take seconds. A digit that did not show is pressed again; the decide key
// is pressed once. Empty when every key was taken, else which one was not.
template <typename Key>
std::string TypeOnTenKey(clRunningGame& game, Key const& key, std::string const& screen, int shown,
                         std::string const& keys) {
    constexpr int DIGIT_TRIES = 3;
    constexpr std::chrono::seconds DIGIT_WAIT{60};
    constexpr std::chrono::seconds DECIDE_WAIT{300};
    for (char const k : keys) {
        bool const decide = k == '#';
        std::string const line =
            "[SEQ] " + screen + (decide ? std::string(" end ") : ": " + std::to_string(shown + 1) + " digits shown");
        std::size_t const before = CountLinesStarting(game, line);
        bool taken = false;
        for (int attempt = 0; attempt < (decide ? 1 : DIGIT_TRIES) && !taken; ++attempt) {
            key(k, true);
            taken = WaitForLinesStarting(game, line, before + 1, decide ? DECIDE_WAIT : DIGIT_WAIT);
            key(k, false);
        }
        if (!taken) return std::string("the key ") + k + " was not taken: no \"" + line + "\"";
        shown += decide ? 0 : 1;
    }
    return "";
}

}  // namespace nsRunningGame
