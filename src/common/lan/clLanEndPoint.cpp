/*
 * Converts address and port text to numbers and prints an endpoint. Both parsers write their
 * output argument on success only, so a caller's value survives a failure.
 */
#include "common/lan/clLanEndPoint.h"

#include "common/PrintFormat.h"

#include <boost/asio/ip/address_v4.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>

bool clLanEndPoint::AddressFromText(char const* text, uint32_t& address) {
    if (text == nullptr) {
        return false;
    }
    boost::system::error_code error;
    boost::asio::ip::address_v4 const parsed = boost::asio::ip::make_address_v4(text, error);
    if (error) {
        return false;
    }
    address = parsed.to_uint();
    return true;
}

bool clLanEndPoint::PortFromText(char const* text, uint16_t& port) {
    if (text == nullptr) {
        return false;
    }
    // strtoll() sets errno on a range error but does not clear it on success, so an old ERANGE
    // would reject good text.
    errno = 0;
    long long const value = std::strtoll(text, nullptr, 10);
    // The cabinet's conversion worked on 32-bit numbers: anything beyond them is a range error.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) {
        return false;
    }
    // Numbers beyond 16 bits wrap instead of failing: "65616" gives 80 and "-1" gives 65535.
    port = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFFFu);
    return true;
}

void clLanEndPoint::print(std::ostream& stream) const {
    std::ios saved(nullptr);
    saved.copyfmt(stream);
    char const* format = "%d.%d.%d.%d:%d";
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Each call returns the rest of the format, which the next number continues from; shift 24
        // puts the first octet first.
        format = PrintFormatApply(stream, format);
        stream << static_cast<int>((m_address >> shift) & 0xFFu);
    }
    format = PrintFormatApply(stream, format);
    stream << static_cast<int>(m_port);
    stream << format;
    stream.copyfmt(saved);
}

std::ostream& operator<<(std::ostream& stream, clLanEndPoint const& endPoint) {
    endPoint.print(stream);
    return stream;
}
