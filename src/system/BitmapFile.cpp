/*
 * Builds a whole bitmap in memory and then writes it in one go. Write takes an empty result from
 * Encode as refused input and returns before it opens the file, so an existing file survives.
 * Numbers go out low byte first, whatever the byte order of the host.
 */
#include "system/BitmapFile.h"

#include <fstream>

namespace nsBitmapFile {

namespace {

void PutU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFFu);
    PutU16(out, value >> 16);
}

}  // namespace

std::uint32_t RowSize(int width) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 needs 15 bytes
    // and gets 16.
    return (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
}

std::string Encode(int width, int height, std::vector<std::uint8_t> const& rgb) {
    // The sides are tested first, so a negative one never reaches the casts to size_t.
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE ||
        rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3u) {
        return {};
    }
    std::uint32_t const rowSize = RowSize(width);
    std::uint32_t const fileSize = HEADER_SIZE + rowSize * static_cast<std::uint32_t>(height);
    std::string out;
    out.reserve(fileSize);
    out += "BM";
    PutU32(out, fileSize);
    PutU32(out, 0);
    PutU32(out, HEADER_SIZE);
    PutU32(out, 12);
    PutU16(out, static_cast<std::uint32_t>(width));
    PutU16(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, 24);
    std::uint32_t const padding = rowSize - static_cast<std::uint32_t>(width) * 3u;
    for (int y = 0; y < height; ++y) {
        // Source rows are packed without padding, so their stride differs from rowSize.
        std::size_t const row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3u;
        for (int x = 0; x < width; ++x) {
            std::size_t const at = row + static_cast<std::size_t>(x) * 3u;
            out.push_back(static_cast<char>(rgb[at + 2]));
            out.push_back(static_cast<char>(rgb[at + 1]));
            out.push_back(static_cast<char>(rgb[at]));
        }
        out.append(padding, '\0');
    }
    return out;
}

bool Write(std::string const& path, int width, int height, std::vector<std::uint8_t> const& rgb) {
    std::string const bytes = Encode(width, height, rgb);
    if (bytes.empty()) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a late write error still shows in the result; a failed open
    // ends as false too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace nsBitmapFile
