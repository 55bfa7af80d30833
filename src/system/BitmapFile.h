#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 24-bit BMP files with the 12-byte core header: "BM", file size, reserved 0, pixel offset 26,
// header size 12, width and height as 16-bit values, 1 plane, 24 bits. Rows run from the bottom up
// as blue, green, red bytes, each row padded with zeros to a multiple of 4 bytes.
namespace nsBitmapFile {

constexpr std::uint32_t HEADER_SIZE = 26;
constexpr int MAX_SIDE = 0xFFFF;

// Bytes of one padded row of width pixels.
std::uint32_t RowSize(int width);

// The file for width x height pixels given as red, green, blue bytes, bottom row first; empty
// when a side is not within 1..65535 or rgb holds fewer bytes than the picture needs.
std::string Encode(int width, int height, std::vector<std::uint8_t> const& rgb);

// Encodes and writes the file, replacing one that exists; false on any failure.
bool Write(std::string const& path, int width, int height, std::vector<std::uint8_t> const& rgb);

}  // namespace nsBitmapFile
