#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The judge bitstream of a merge summary: the bytes from offset 8 of a target-list entry. Bit n is
// bit (n mod 8) of byte (n div 8); every field goes least significant bit first:
//     0 type (3)  3 serial (20)  23 cabinet (31)  54 year - 2000 (7)  61 month (4)  65 day (5)
//    70 hour (5)  75 minute (6)  81 second (6)  87 PIN digits + 1 (12 x 4, PIN players only)
// Every field is bounded on the way in and on the way out, so any bytes read as a valid record.
namespace nsMergeJudgeStream {

constexpr size_t BYTES = 208;
constexpr int PIN_DIGITS = 12;
constexpr int NON_PIN_BITS = 87;   // a non-PIN player's stream
constexpr int PIN_BITS = 135;      // a PIN player's stream

using tPinDigits = std::array<int, PIN_DIGITS>;  // -1 for no digit, else 0-9

// What a stream carries, already bounded as it is written and read.
struct stFields {
    clGhostId id;
    clDateTime date{2010, 1, 1, 0, 0, 0, 0, 0};
    tPinDigits pin{};
};

// Writes id and date (and the PIN when withPin) into bits, touching no bit beyond the stream but
// the rest of its last byte, which is cleared. Returns what the stream now carries: the id with
// its type bounded to 0-6 and the date cut to whole seconds in 2010-2099.
stFields Write(uint8_t* bits, clGhostId const& id, clDateTime const& date, tPinDigits const* pin);
// Reads a stream; the PIN only when withPin.
stFields Read(uint8_t const* bits, bool withPin);

}  // namespace nsMergeJudgeStream
