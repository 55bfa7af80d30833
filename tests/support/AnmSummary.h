#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

// What an audit of sample animations reads from an .anm file image: its frame count and the image
// ids of its element records (64 bytes each, after the 8-byte head and the frame table).
struct stAnmSummary {
    int frames = 0;
    std::set<int> images;
};

// The little-endian 32-bit value at `at`, 0 past the end.
inline std::int32_t AnmInt(std::string const& bytes, std::size_t at) {
    std::uint8_t b[4] = {0, 0, 0, 0};
    if (at + 4 <= bytes.size()) std::memcpy(b, bytes.data() + at, 4);
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

inline stAnmSummary SummariseAnm(std::string const& bytes) {
    stAnmSummary file;
    file.frames = AnmInt(bytes, 0);
    std::size_t const records = 8 + 8 * static_cast<std::size_t>(file.frames);
    for (std::size_t at = records; at + 64 <= bytes.size(); at += 64) file.images.insert(AnmInt(bytes, at));
    return file;
}
