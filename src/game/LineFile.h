#pragma once

#include "common/clVector3f.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The course line file: a little-endian 32-bit point count N, a loop byte (nonzero: closed), then
// N points of three 32-bit floats x, y, z in display units; exactly 5 + 12N bytes.
namespace nsLineFile {

constexpr std::size_t HEADER_SIZE = 5;
constexpr std::size_t POINT_SIZE = 12;

struct stContent {
    bool loop = false;
    std::vector<clVector3f> points;
};

// False, with the reason, for a file that is not exactly one header and its N points.
bool Decode(uint8_t const* data, std::size_t size, stContent* out, std::string* error);
std::string Encode(stContent const& content);

}  // namespace nsLineFile
