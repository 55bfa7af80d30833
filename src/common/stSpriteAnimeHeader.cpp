/*
 * Checks an .anm buffer once, then decodes its records on request. attach walks the frame table
 * and stores the pointer, size and frame count only after the last frame has passed. getIndex,
 * getData and element work out offsets from that state without checks, so they need a successful
 * attach first, and the caller must keep the bytes alive meanwhile.
 */
#include "common/stSpriteAnimeHeader.h"

#include <cstring>

namespace {

// Built byte by byte, so neither the record's alignment nor the host's byte order matters; the
// copy keeps the bit pattern, so FF FF FF FF reads as -1.
std::int32_t ReadInt(std::uint8_t const* p) {
    std::uint32_t const v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    std::int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

float ReadFloat(std::uint8_t const* p) {
    std::uint32_t const v = static_cast<std::uint32_t>(ReadInt(p));
    float out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

bool Refuse(std::string* reason, std::string const& why) {
    if (reason != nullptr) {
        *reason = why;
    }
    return false;
}

}  // namespace

bool stSpriteAnimeHeader::attach(std::uint8_t const* data, std::size_t size, std::string* reason) {
    // Dropping the old view first means a refused file leaves the view empty, not still showing
    // the previous one.
    detach();
    if (data == nullptr || size <= HEADER_SIZE) {
        return Refuse(reason, "shorter than its header");
    }
    std::int32_t const frames = ReadInt(data);
    if (frames < 1 || frames > MAX_FRAMES) {
        return Refuse(reason, "frame count " + std::to_string(frames) + " outside 1..65535");
    }
    std::size_t const table = HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(frames);
    if (table > size) {
        return Refuse(reason, "frame table of " + std::to_string(frames) + " frames beyond the file's end");
    }
    // The division drops a partial record at the end: 300 bytes with 2 frames leave 276 after the
    // table, which is 4 elements and 20 ignored bytes.
    std::int64_t const elements = static_cast<std::int64_t>((size - table) / ELEMENT_SIZE);
    for (std::int32_t i = 0; i < frames; ++i) {
        std::uint8_t const* const record = data + HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(i);
        std::int64_t const first = ReadInt(record);
        std::int64_t const count = ReadInt(record + 4);
        // An empty frame's first index goes unchecked, so it must not be used to fetch an element.
        if (count <= 0) {
            continue;
        }
        // Both values are 64-bit here, so the sum cannot overflow. With 4 elements, first 2 and
        // count 2 pass, while count 3 is refused.
        if (first < 0 || first + count > elements) {
            return Refuse(reason, "frame " + std::to_string(i) + " names element records " + std::to_string(first) +
                                      ".." + std::to_string(first + count - 1) + " of " + std::to_string(elements));
        }
    }
    m_data = data;
    m_size = size;
    m_frames = frames;
    return true;
}

void stSpriteAnimeHeader::detach() {
    m_data = nullptr;
    m_size = 0;
    m_frames = 0;
}

stSpriteAnimeFrame stSpriteAnimeHeader::getIndex(int i) const {
    std::uint8_t const* const record = m_data + HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(i);
    return {ReadInt(record), ReadInt(record + 4)};
}

stSpriteAnimeElement stSpriteAnimeHeader::element(std::int64_t e) const {
    std::size_t const table = HEADER_SIZE + FRAME_SIZE * static_cast<std::size_t>(m_frames);
    std::uint8_t const* const p = m_data + table + static_cast<std::size_t>(e) * ELEMENT_SIZE;
    stSpriteAnimeElement out;
    out.image = ReadInt(p);
    out.a = ReadFloat(p + 4);
    out.b = ReadFloat(p + 8);
    out.c = ReadFloat(p + 12);
    out.d = ReadFloat(p + 16);
    out.tx = ReadFloat(p + 20);
    out.ty = ReadFloat(p + 24);
    for (int ch = 0; ch < 4; ++ch) {
        out.mul[ch] = ReadInt(p + 28 + 4 * ch);
        out.add[ch] = ReadInt(p + 44 + 4 * ch);
    }
    out.blend = ReadInt(p + 60);
    return out;
}

// k counts from the frame's own first record: with first 5, k = 2 reads record 7.
stSpriteAnimeElement stSpriteAnimeHeader::getData(int i, int k) const {
    return element(static_cast<std::int64_t>(getIndex(i).first) + k);
}
