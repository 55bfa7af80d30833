#pragma once

#include "common/teBound.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// The key of a stored player: its kind, a serial number and the cabinet that made it. Wherever an
// id is stored or sent it takes 12 little-endian bytes: type (i32), serial (u32), cabinet (u32).
struct clGhostId {
    static constexpr int IMAGE_SIZE = 12;
    enum emGhostType : int32_t { TYPE_INVALID = 0, TYPE_PPL = 1, TYPE_NPL = 2, TYPE_DEF = 3, TYPE_LST = 4, TYPE_DMY = 5 };
    using tSerial = teBound<uint32_t, 0, 999999, 0>;
    using tPcbId = teBound<uint32_t, 0, 2147483647, 0>;

    // Kept as given, never bounded: a type outside 1-5 only prints as "INVALID".
    int32_t m_type = TYPE_INVALID;
    // Bounds apply to the value taken as unsigned: a negative serial becomes 999999, a negative
    // cabinet 2147483647.
    tSerial m_serial;
    // The cabinet's serial number for PIN-player and dummy ids, the link position (0-3) otherwise.
    tPcbId m_pcbid;

    // The invalid id.
    clGhostId() = default;
    // The cabinet is the current play's own link position, from the own-cabinet hook.
    clGhostId(int32_t type, int serial);
    clGhostId(int32_t type, int serial, int pcbid);

    bool operator==(clGhostId const& other) const;
    bool operator==(clGhostId const* other) const { return other != nullptr && *this == *other; }
    bool operator!=(clGhostId const& other) const { return !(*this == other); }
    // Type (signed), then cabinet, then serial: one cabinet's ids of a type stay together.
    bool operator<(clGhostId const& other) const;

    // The file stem "%s-%d-%06d": type name, cabinet, serial.
    std::string getFileName() const;
    // " type NAME pcbid N id N" into the stream given on the right: `id << stream`.
    std::ostream& operator<<(std::ostream& stream) const;

    // Where the own link position comes from: the play state installs it while it exists; without
    // one it is 0. Returns the previous hook.
    using OwnCabinetHook = int (*)();
    static OwnCabinetHook SetOwnCabinetHook(OwnCabinetHook hook);

    // The 12-byte image at bytes; reading bounds serial and cabinet as construction does.
    void WriteImage(uint8_t* bytes) const;
    static clGhostId ReadImage(uint8_t const* bytes);
};
