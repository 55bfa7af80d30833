/*
 * Packs a player's id, date and optional PIN into a fixed bit layout and unpacks it again. Writing
 * and reading share one table of positions and go through the same two bit routines, which work
 * one bit at a time because fields cross byte borders. Type, date parts and PIN digits get the
 * same bounds in both directions, so arbitrary bytes still come out as values within range. The
 * buffer must reach to the end of the kind of stream asked for.
 */
#include "game/ghost/MergeJudgeStream.h"

#include <algorithm>

namespace nsMergeJudgeStream {
namespace {

// Each position is the previous position plus the previous width, as in 3 + 20 = 23 and 23 + 31 =
// 54. Changing a width moves every later field, and the assertions below check only where the two
// kinds of stream end.
constexpr int TYPE_AT = 0, TYPE_WIDTH = 3;
constexpr int SERIAL_AT = 3, SERIAL_WIDTH = 20;
constexpr int CABINET_AT = 23, CABINET_WIDTH = 31;
constexpr int YEAR_AT = 54, YEAR_WIDTH = 7;
constexpr int MONTH_AT = 61, MONTH_WIDTH = 4;
constexpr int DAY_AT = 65, DAY_WIDTH = 5;
constexpr int HOUR_AT = 70, HOUR_WIDTH = 5;
constexpr int MINUTE_AT = 75, MINUTE_WIDTH = 6;
constexpr int SECOND_AT = 81, SECOND_WIDTH = 6;
constexpr int PIN_AT = 87, DIGIT_WIDTH = 4;

static_assert(SECOND_AT + SECOND_WIDTH == NON_PIN_BITS, "the date ends a non-PIN stream");
static_assert(PIN_AT + PIN_DIGITS * DIGIT_WIDTH == PIN_BITS, "the PIN ends a PIN stream");
// 135 bits take 17 bytes.
static_assert((PIN_BITS + 7) / 8 <= static_cast<int>(BYTES), "the longest stream fits the entry");

// Three bits can hold 7, so a type read from a stream needs this bound.
constexpr int MAX_TYPE = 6;
// Twenty bits reach 1048575, while a serial is held to six digits on reading.
constexpr uint32_t MAX_SERIAL = 999999;

// Writes zeros as well as ones, so the field's old contents do not matter, and leaves the bits
// around it alone. Bits of value above width are dropped.
void PutBits(uint8_t* bits, int at, int width, uint64_t value) {
    for (int i = 0; i < width; ++i) {
        int const n = at + i;
        auto const mask = static_cast<uint8_t>(1u << (n % 8));
        if ((value >> i & 1u) != 0) {
            bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | mask);
        } else {
            bits[n / 8] = static_cast<uint8_t>(bits[n / 8] & ~mask);
        }
    }
}

// The year, at bit 54 and 7 wide, starts at bit 6 of byte 6 and ends at bit 4 of byte 7.
uint64_t GetBits(uint8_t const* bits, int at, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        int const n = at + i;
        value |= static_cast<uint64_t>(bits[n / 8] >> (n % 8) & 1u) << i;
    }
    return value;
}

// Clamps while the value is still 64 bits wide, so the narrowing to int cannot change it.
int Bound(int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

// Clears the bits from `end` to the end of its byte.
void ClearTail(uint8_t* bits, int end) {
    // Both kinds of stream end one bit short of a byte, at 87 and 135, so exactly one bit is
    // cleared.
    if (end % 8 != 0) {
        PutBits(bits, end, 8 - end % 8, 0);
    }
}

}  // namespace

stFields Write(uint8_t* bits, clGhostId const& id, clDateTime const& date, tPinDigits const* pin) {
    stFields carried;
    int const type = Bound(id.m_type, 0, MAX_TYPE);
    PutBits(bits, TYPE_AT, TYPE_WIDTH, static_cast<uint64_t>(type));
    PutBits(bits, SERIAL_AT, SERIAL_WIDTH, id.m_serial.get());
    PutBits(bits, CABINET_AT, CABINET_WIDTH, id.m_pcbid.get());
    // Built from the bounded type, so a type of 9 is 6 both in the stream and in the returned id.
    carried.id = clGhostId(type, static_cast<int>(id.m_serial.get()), static_cast<int>(id.m_pcbid.get()));

    // Only the last two digits of the year are kept: 2026 gives 26, while 2005 gives 5, is raised
    // to 10 and reads back as 2010.
    int const year = Bound(date.getYear() % 100, 10, 99);
    int const month = Bound(date.getMonth(), 1, 12);
    int const day = Bound(date.getDay(), 1, 31);
    int const hour = Bound(date.getHour(), 0, 23);
    int const minute = Bound(date.getMinute(), 0, 59);
    int const second = Bound(date.getSecond(), 0, 59);
    PutBits(bits, YEAR_AT, YEAR_WIDTH, static_cast<uint64_t>(year));
    PutBits(bits, MONTH_AT, MONTH_WIDTH, static_cast<uint64_t>(month));
    PutBits(bits, DAY_AT, DAY_WIDTH, static_cast<uint64_t>(day));
    PutBits(bits, HOUR_AT, HOUR_WIDTH, static_cast<uint64_t>(hour));
    PutBits(bits, MINUTE_AT, MINUTE_WIDTH, static_cast<uint64_t>(minute));
    PutBits(bits, SECOND_AT, SECOND_WIDTH, static_cast<uint64_t>(second));
    carried.date = clDateTime(2000 + year, month, day, hour, minute, second, 0, 0);

    if (pin == nullptr) {
        // Bytes from 11 on keep their old contents for a player without PIN.
        ClearTail(bits, NON_PIN_BITS);
        return carried;
    }
    for (int k = 0; k < PIN_DIGITS; ++k) {
        // Digits are stored one higher so that 0 can mean no digit: -1 becomes 0 and 7 becomes 8.
        int const value = Bound((*pin)[static_cast<size_t>(k)] + 1, 0, 10);
        PutBits(bits, PIN_AT + k * DIGIT_WIDTH, DIGIT_WIDTH, static_cast<uint64_t>(value));
        carried.pin[static_cast<size_t>(k)] = value - 1;
    }
    ClearTail(bits, PIN_BITS);
    return carried;
}

stFields Read(uint8_t const* bits, bool const withPin) {
    stFields fields;
    int const type = Bound(static_cast<int64_t>(GetBits(bits, TYPE_AT, TYPE_WIDTH)), 0, MAX_TYPE);
    auto const serial = std::min<uint64_t>(GetBits(bits, SERIAL_AT, SERIAL_WIDTH), MAX_SERIAL);
    // 31 bits always fit a non-negative int, so the cabinet needs no bound.
    auto const cabinet = GetBits(bits, CABINET_AT, CABINET_WIDTH);
    fields.id = clGhostId(type, static_cast<int>(serial), static_cast<int>(cabinet));

    // The raw fields can hold impossible parts such as month 0 or second 63, which become 1 and
    // 59. A stream of zeros reads as midnight on 1 January 2010.
    int const year = Bound(static_cast<int64_t>(GetBits(bits, YEAR_AT, YEAR_WIDTH)), 10, 99);
    int const month = Bound(static_cast<int64_t>(GetBits(bits, MONTH_AT, MONTH_WIDTH)), 1, 12);
    int const day = Bound(static_cast<int64_t>(GetBits(bits, DAY_AT, DAY_WIDTH)), 1, 31);
    int const hour = Bound(static_cast<int64_t>(GetBits(bits, HOUR_AT, HOUR_WIDTH)), 0, 23);
    int const minute = Bound(static_cast<int64_t>(GetBits(bits, MINUTE_AT, MINUTE_WIDTH)), 0, 59);
    int const second = Bound(static_cast<int64_t>(GetBits(bits, SECOND_AT, SECOND_WIDTH)), 0, 59);
    fields.date = clDateTime(2000 + year, month, day, hour, minute, second, 0, 0);

    // Without a PIN every digit stays at -1, no digit.
    fields.pin.fill(-1);
    if (withPin) {
        for (int k = 0; k < PIN_DIGITS; ++k) {
            auto const value = GetBits(bits, PIN_AT + k * DIGIT_WIDTH, DIGIT_WIDTH);
            // Four bits can hold 11 to 15, which are cut to 10 and read as digit 9.
            fields.pin[static_cast<size_t>(k)] = Bound(static_cast<int64_t>(value), 0, 10) - 1;
        }
    }
    return fields;
}

}  // namespace nsMergeJudgeStream
