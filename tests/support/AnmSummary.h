#pragma once

#include "common/stSpriteAnimeHeader.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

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

// The elements of every frame of an .anm file image, frame by frame, read by the game's own view of
// the format; none when the file is not well formed.
inline std::vector<std::vector<stSpriteAnimeElement>> AnmFrames(std::string const& bytes) {
    stSpriteAnimeHeader view;
    if (!view.attach(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size(), nullptr)) return {};
    std::vector<std::vector<stSpriteAnimeElement>> out(static_cast<std::size_t>(view.getFrames()));
    for (int f = 0; f < view.getFrames(); ++f) {
        for (int k = 0; k < view.getIndex(f).count; ++k) out[static_cast<std::size_t>(f)].push_back(view.getData(f, k));
    }
    return out;
}
