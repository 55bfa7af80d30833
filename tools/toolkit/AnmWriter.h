#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writer of the sprite layer's .anm animation files (little-endian):
//   int32 frame count, int32 (written 0), frame table (first, count) per frame, then element
//   records of 64 bytes: image (id, or -k for UV row k), a, b, c, d, tx, ty as floats,
//   multipliers r g b a (256 = 1.0), offsets r g b a (1/256 of a channel), blend code.
namespace nsToolkit {

struct stAnmElement {
    std::int32_t image = 0;
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    std::array<std::int32_t, 4> mul{256, 256, 256, 256};
    std::array<std::int32_t, 4> add{0, 0, 0, 0};
    std::int32_t blend = 0;  // 8 additive, 9 subtractive, else normal
};

struct stAnmFrame {
    std::vector<stAnmElement> elements;
};

// An element of image placed with its top-left corner at (x, y), unscaled.
stAnmElement AnmPlace(std::int32_t image, float x, float y);

// Frames whose elements are stored one frame after the other.
std::string WriteAnm(std::vector<stAnmFrame> const& frames);

// A file with the given frame count and frame table (first, count) over the given records, as
// they stand: the count need not match the table (for refused files).
std::string WriteAnmRaw(std::int32_t frameCount, std::vector<std::pair<std::int32_t, std::int32_t>> const& table,
                        std::vector<stAnmElement> const& elements);

}  // namespace nsToolkit
