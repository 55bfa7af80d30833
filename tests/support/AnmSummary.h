#pragma once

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

// Where an element of an .anm file places its picture: the image id, the scale on both axes and
// the position of the picture's origin.
struct stAnmPlacement {
    int image = 0;
    float a = 1.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

inline float AnmFloat(std::string const& bytes, std::size_t at) {
    std::int32_t const bits = AnmInt(bytes, at);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The elements of every frame of an .anm file image, frame by frame.
inline std::vector<std::vector<stAnmPlacement>> AnmFrames(std::string const& bytes) {
    int const frames = AnmInt(bytes, 0);
    std::size_t const records = 8 + 8 * static_cast<std::size_t>(frames);
    std::vector<std::vector<stAnmPlacement>> out(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        std::size_t const row = 8 + 8 * static_cast<std::size_t>(f);
        int const first = AnmInt(bytes, row);
        int const count = AnmInt(bytes, row + 4);
        for (int k = 0; k < count; ++k) {
            std::size_t const at = records + 64 * static_cast<std::size_t>(first + k);
            if (at + 64 > bytes.size()) break;
            out[static_cast<std::size_t>(f)].push_back(
                {AnmInt(bytes, at), AnmFloat(bytes, at + 4), AnmFloat(bytes, at + 16), AnmFloat(bytes, at + 20),
                 AnmFloat(bytes, at + 24)});
        }
    }
    return out;
}
