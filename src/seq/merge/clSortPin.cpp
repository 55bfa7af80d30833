/*
 * Compares PINs place by place; equal PINs give false both ways, so they count as one key.
 */
#include "seq/merge/clSortPin.h"

#include <cstddef>

bool clSortPin::operator<(clSortPin const& other) const {
    for (int i = 0; i < DIGITS; ++i) {
        auto const k = static_cast<std::size_t>(i);
        if (m_digits[k] != other.m_digits[k]) return m_digits[k] < other.m_digits[k];
    }
    return false;
}
