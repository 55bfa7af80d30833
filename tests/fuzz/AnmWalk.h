#pragma once

#include "common/stSpriteAnimeHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads every record an accepted .anm file hands to the animation player, the way the fuzz
// target and the corpus test drive the reader. Returns whether the reader accepted the input.
namespace nsAnmWalk {

inline bool WalkAnm(std::uint8_t const* data, std::size_t size) {
    stSpriteAnimeHeader header;
    if (!header.attach(data, size, nullptr)) {
        return false;
    }
    std::uint32_t hash = 0;
    for (int i = 0; i < header.getFrames(); ++i) {
        stSpriteAnimeFrame const frame = header.getIndex(i);
        for (int k = 0; k < frame.count; ++k) {
            stSpriteAnimeElement const e = header.getData(i, k);
            std::uint32_t bits;
            std::memcpy(&bits, &e.tx, sizeof bits);
            hash = hash * 31u + static_cast<std::uint32_t>(e.image) + bits + static_cast<std::uint32_t>(e.blend);
        }
    }
    static volatile std::uint32_t s_sink = 0;  // keeps the reads from being optimised away
    s_sink = s_sink + hash;
    return true;
}

}  // namespace nsAnmWalk
