#pragma once

// A value clamped into [MIN, MAX] when it is made; DEFAULT when made without one.
template <typename T, T MIN_VALUE, T MAX_VALUE, T DEFAULT_VALUE>
class teBound {
public:
    static constexpr T MIN = MIN_VALUE;
    static constexpr T MAX = MAX_VALUE;

    constexpr teBound() : m_value(DEFAULT_VALUE) {}
    constexpr teBound(T value)  // NOLINT: implicit on purpose, arguments clamp as they pass
        : m_value(value < MIN ? MIN : (value > MAX ? MAX : value)) {}

    constexpr operator T() const { return m_value; }
    constexpr T get() const { return m_value; }

private:
    T m_value;
};
