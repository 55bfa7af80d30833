// The typed digits as the store's look-ups take them, and the digit a frame's ten-key presses give.
#include "seq/util/menu/pin_operation/PinDigits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using nsPinDigits::EMPTY;

TEST(PinDigits, EmptyPlacesReachTheStoreAsMinusOne) {
    nsPinDigits::tTyped const typed{2, 4, 6, 8, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY};
    std::array<char, 12> const store = nsPinDigits::ForStore(typed);
    std::array<char, 12> const expected{2, 4, 6, 8, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(expected, store);
}

TEST(PinDigits, TheHighestDigitOfTheKeysPressedInOneFrameCounts) {
    struct stCase {
        std::uint32_t keys;
        int digit;
    };
    stCase const cases[] = {
        {0u, -1},
        {1u << 0, 0},
        {1u << 9, 9},
        {(1u << 3) | (1u << 7), 7},
        {0x400u | 0x800u, -1},  // delete and enter are no digits
        {0x400u | (1u << 2), 2},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.digit, nsPinDigits::HighestDigit(c.keys & nsPinDigits::DIGIT_KEYS)) << std::hex << c.keys;
    }
}

}  // namespace
