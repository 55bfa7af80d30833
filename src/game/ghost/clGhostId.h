#pragma once

#include <cstdint>

// The key of a stored player: its kind, a serial number (0..999999) and the cabinet that created
// it. Between cabinets it travels as 12 little-endian bytes in this order.
struct clGhostId {
    static constexpr int IMAGE_SIZE = 12;

    std::int32_t type = 0;
    std::int32_t serial = 0;
    std::int32_t cabinet = 0;

    bool operator==(clGhostId const& other) const {
        return type == other.type && serial == other.serial && cabinet == other.cabinet;
    }
    bool operator!=(clGhostId const& other) const { return !(*this == other); }
};
