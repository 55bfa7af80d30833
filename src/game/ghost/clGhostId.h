#pragma once

#include <cstdint>
#include <string>
#include <tuple>

// The key of a stored player: its kind, a serial number (0..999999) and the cabinet that created
// it. Between cabinets it travels as 12 little-endian bytes in this order.
struct clGhostId {
    static constexpr int IMAGE_SIZE = 12;
    enum emGhostType : int32_t { TYPE_INVALID = 0, TYPE_PPL = 1, TYPE_NPL = 2, TYPE_DEF = 3, TYPE_LST = 4, TYPE_DMY = 5 };

    std::int32_t type = 0;
    std::int32_t serial = 0;
    std::int32_t cabinet = 0;

    bool operator==(clGhostId const& other) const {
        return type == other.type && serial == other.serial && cabinet == other.cabinet;
    }
    bool operator!=(clGhostId const& other) const { return !(*this == other); }
    // Type first, then the creating cabinet, then the serial: one cabinet's ids stay together.
    bool operator<(clGhostId const& other) const {
        return std::tie(type, cabinet, serial) < std::tie(other.type, other.cabinet, other.serial);
    }

    // The file stem "%s-%d-%06d": type name ("INVALID" outside 1-5), creating cabinet, serial.
    std::string getFileName() const;
};
