#include "network/clMacAddress.h"

#include <cctype>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

clMacAddress::clMacAddress(std::string const& line) : m_text(line) {
    size_t position = 0;
    for (uint8_t& byte : m_address) {
        if (position >= m_text.size()) {
            m_address.fill(0);
            m_text.clear();
            return;
        }
        size_t const colon = m_text.find(':', position);
        size_t const end = colon == std::string::npos ? m_text.size() : colon;
        // The field's first character is taken whatever it is; then hexadecimal digits.
        size_t taken = position;
        bool negative = false;
        if (taken < end) {
            negative = m_text[taken] == '-';
            ++taken;
            while (taken < end && HexValue(m_text[taken]) >= 0) {
                ++taken;
            }
        }
        // Evaluated from the last character backwards; a non-digit (the first character at
        // most) ends it, and one that is the field's only character makes the address invalid.
        uint32_t value = 0;
        uint32_t weight = 1;
        for (size_t i = taken; i > position; --i) {
            int const digit = HexValue(m_text[i - 1]);
            if (digit < 0) {
                if (i == taken) {
                    m_address.fill(0);
                    m_text.clear();
                    return;
                }
                break;
            }
            value += static_cast<uint32_t>(digit) * weight;
            weight *= 16;
        }
        byte = static_cast<uint8_t>(negative ? 0u - value : value);
        position = end + 1;
    }
    m_valid = true;
}
