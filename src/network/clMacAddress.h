#pragma once

#include <array>
#include <cstdint>
#include <string>

// One MAC address read from a line of text: six fields separated by ':', each a hexadecimal
// number of which the low 8 bits count ("00:1a:2B:3c:4d:5e"; a leading '-' negates a field,
// "abc" keeps "bc"). Text after the sixth field is ignored, so a trailing carriage return reads.
class clMacAddress {
public:
    explicit clMacAddress(std::string const& line);

    bool isValid() const { return m_valid; }
    std::array<uint8_t, 6> const& getAddress() const { return m_address; }

private:
    bool m_valid = false;
    std::string m_text;
    std::array<uint8_t, 6> m_address{};
};
