#pragma once

#include <cstdint>
#include <ostream>

// An IPv4 address (host order: the first octet is the most significant byte) and a port. These
// six bytes, address first, are what a frame carries in its bytes 8 to 13.
class clLanEndPoint {
public:
    clLanEndPoint() = default;
    clLanEndPoint(uint32_t address, uint16_t port) : m_address(address), m_port(port) {}

    uint32_t getAddress() const { return m_address; }
    uint16_t getPort() const { return m_port; }

    bool operator==(clLanEndPoint const& other) const {
        return m_address == other.m_address && m_port == other.m_port;
    }
    bool operator!=(clLanEndPoint const& other) const { return !(*this == other); }

    // Dotted IPv4 text ("192.168.0.1"): false when the text is anything else.
    static bool AddressFromText(char const* text, uint32_t& address);
    // Decimal port text, read from its leading digits (no digits give 0) and kept to its low 16
    // bits. False when the number does not fit a 32-bit int.
    static bool PortFromText(char const* text, uint16_t& port);

    // "%d.%d.%d.%d:%d".
    void print(std::ostream& stream) const;

private:
    uint32_t m_address = 0;
    uint16_t m_port = 0;
};

std::ostream& operator<<(std::ostream& stream, clLanEndPoint const& endPoint);
