/*
 * Packs coded audio frames and wraps them in a chunked big-endian container. PackIS14Frames
 * interleaves the channel streams first, and WriteIS14 then puts its headers in front of the
 * result. The chunk sizes are computed up front, because the bytes are appended in one pass and
 * not revisited.
 */
#include "toolkit/IS14Writer.h"

#include <algorithm>
#include <cstring>

namespace nsToolkit {

namespace {

// Appends each value high byte first, whatever the host's byte order: u16(0x1234) adds 0x12, then
// 0x34.
class BigEndian {
public:
    // Reads exactly four characters, so the text must have at least that many.
    void id(char const* text) { m_bytes.insert(m_bytes.end(), text, text + 4); }
    void u16(uint16_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
        m_bytes.push_back(static_cast<uint8_t>(v));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v >> 16));
        u16(static_cast<uint16_t>(v));
    }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr uint16_t kVersion = 1;
constexpr uint16_t kSamplesPerBlock = 640;

}  // namespace

std::vector<uint8_t> PackIS14Frames(std::vector<std::vector<uint8_t>> const& channels, uint32_t frameBytes) {
    std::vector<uint8_t> out;
    if (channels.empty() || frameBytes == 0) {
        return out;
    }
    // Integer division drops a partial last frame. With 60-byte frames, streams of 180 and 130
    // bytes give 3 and 2, so two frames of each are packed, 240 bytes in all.
    size_t frames = channels[0].size() / frameBytes;
    for (std::vector<uint8_t> const& channel : channels) {
        frames = std::min(frames, channel.size() / frameBytes);
    }
    for (size_t f = 0; f < frames; ++f) {
        for (std::vector<uint8_t> const& channel : channels) {
            auto const first = channel.begin() + static_cast<std::ptrdiff_t>(f * frameBytes);
            out.insert(out.end(), first, first + frameBytes);
        }
    }
    return out;
}

std::vector<uint8_t> WriteIS14(stIS14Format const& format, std::vector<uint8_t> const& frames) {
    uint32_t const sfmtSize = 20;
    uint32_t const loopSize = format.blLoop ? 8 + 8 : 0;
    uint32_t const dataPadding = static_cast<uint32_t>(frames.size() % 2);
    BigEndian out;
    out.id("VRIM");
    // Counts everything after this field, including the pad byte. For 121 frame bytes without a
    // loop that is 4 + 28 + 0 + 8 + 121 + 1 = 162.
    out.u32(4 + (8 + sfmtSize) + loopSize + 8 + static_cast<uint32_t>(frames.size()) + dataPadding);
    out.id("IS14");
    out.id("sfmt");
    out.u32(sfmtSize);
    out.u16(kVersion);
    out.u16(format.nNumChannels);
    out.u32(format.nSamplesPerSec);
    out.u32(format.nNumSamples);
    out.u32(format.nOffsetSamples);
    out.u16(format.nBlockAlign);
    out.u16(kSamplesPerBlock);
    if (format.blLoop) {
        out.id("loop");
        out.u32(8);
        out.u32(format.nLoopStart);
        out.u32(format.nLoopEnd);
    }
    out.id("sdat");
    // The chunk's own size leaves out the pad byte, which is only there to keep the total length
    // even.
    out.u32(static_cast<uint32_t>(frames.size()));
    std::vector<uint8_t>& bytes = out.bytes();
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    if (dataPadding != 0) {
        bytes.push_back(0);
    }
    return bytes;
}

}  // namespace nsToolkit
