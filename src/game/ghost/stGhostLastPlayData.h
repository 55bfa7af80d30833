#pragma once

#include "common/clDateTime.h"
#include "common/teBound.h"
#include "game/ghost/clGhostId.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The last play of a course. Its file, ghost/player/last/LST-0-000000_<course>.gst, holds exactly
// this 32-byte image (little-endian, no version):
//    0 id of the player (PPL or NPL)  12 the player used a PIN (bool)  13 link position (i8, 0-3)
//   16 when it was saved (16)
struct stGhostLastPlayData {
    static constexpr size_t IMAGE_SIZE = 32;
    static constexpr size_t IS_PLAYER = 12;
    static constexpr size_t PCB = 13;
    static constexpr size_t DATE = 16;

    clGhostId m_id;
    bool m_is_player = false;
    teBound<int8_t, 0, 3, 0> m_pcb;
    clDateTime m_date;  // default: now

    // Invalid id, no PIN, position 0, dated now.
    void Init() { *this = stGhostLastPlayData(); }
    // Reads the record file: false, the record unchanged, when no intact copy exists; false, the
    // record a default one, when the body is not exactly 32 bytes.
    bool Load(std::string const& path);
    // Writes path ("ghost/player/last/" + the id's stem + ".gst" when empty); false when it cannot
    // be written.
    bool Save(std::string path) const;

    std::vector<uint8_t> GetImage() const;
    bool SetImage(std::vector<uint8_t> const& image);
};
