#pragma once

#include <array>
#include <cstdint>

// The key that brings together the PIN players sharing one PIN, whatever their ids.
class clSortPin {
public:
    static constexpr int DIGITS = 12;
    using tDigits = std::array<int8_t, DIGITS>;

    explicit clSortPin(tDigits const& digits) : m_digits(digits) {}

    // The digits as signed bytes, the first differing digit decides.
    bool operator<(clSortPin const& other) const;

    tDigits m_digits;  // 0-9, -1 where no digit was given
};
