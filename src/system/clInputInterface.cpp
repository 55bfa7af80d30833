/*
 * Holds the axis storage and the press and auto-repeat logic shared by the input devices.
 */
#include "system/clInputInterface.h"

void clInputInterface::setAxisNum(int count) {
    m_axis_num = count > 0 ? count : 0;
    // make_unique zeroes the new array, and the assignment frees the old one.
    m_axis = m_axis_num > 0 ? std::make_unique<float[]>(m_axis_num) : nullptr;
}

float clInputInterface::getAxis(int index) const {
    return m_axis != nullptr && index >= 0 && index < m_axis_num ? m_axis[index] : 0.0f;
}

void clInputInterface::updateScripted(std::uint32_t held) {
    std::uint32_t const old = m_button;
    // The new word must be in place before the call, which compares it with the old one.
    m_button = held;
    pressAndRepeat(old);
}

void clInputInterface::pressAndRepeat(std::uint32_t old) {
    m_trigger = m_button & ~old;
    // Pressed in frame 0, a button kept held repeats in frames 30, 38, 46 and so on.
    m_repeat = m_trigger;
    for (int i = 0; i < 32; ++i) {
        std::uint32_t const bit = 1u << i;
        if ((m_trigger & bit) != 0) {
            m_repeat_count[i] = REPEAT_FIRST;
            continue;
        }
        // The counter wraps like the 8-bit counter it is; only a held bit uses it.
        m_repeat_count[i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(m_repeat_count[i]) - 1u);
        if (m_repeat_count[i] == 0) {
            if ((m_button & bit) != 0) {
                m_repeat |= bit;
            }
            m_repeat_count[i] = REPEAT_NEXT;
        }
    }
}
