/*
 * Serialises a bank of sound tones into one byte string, with helpers that prepare a tone's format
 * record and samples. The header is written first with zero placeholders for sizes and positions,
 * which are patched once the writer reaches the place they describe. Wave offsets are worked out
 * before the records, because each record names its wave's place in a body that is written last.
 */
#include "toolkit/SoundBankWriter.h"

#include "toolkit/ByteWriter.h"

#include <cstring>

namespace nsToolkit {

// Copies the bit pattern, not the number: 1.0f is stored as 0x3F800000, where a plain cast would
// store 1.
void stZvbTone::SetFloat(enZvbSheet at, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    sheet[at] = bits;
}

std::string WriteZvb(stZvbBank const& bank) {
    clByteWriter w;
    w.u8(1);
    w.u8(2);
    w.u8(1);
    w.u8(bank.target);
    w.u32(bank.form);
    w.i32(bank.bankId);
    w.i32(static_cast<int32_t>(bank.tones.size()));
    uint32_t const hdSizeAt = w.u32(0);
    uint32_t const bdSizeAt = w.u32(0);
    uint32_t const tablePosAt = w.u32(0);
    uint32_t const voicePosAt = w.u32(0);
    // The header fills 32 bytes, so the table begins at offset 32.
    w.patch32(tablePosAt, w.size());
    uint32_t const table = w.reserve(4 * static_cast<uint32_t>(bank.tones.size()));
    w.patch32(voicePosAt, w.size());

    // Wave offsets within the body, 16-byte aligned.
    std::vector<uint32_t> offsets;
    uint32_t body = 0;
    for (stZvbTone const& tone : bank.tones) {
        offsets.push_back(body);
        body += static_cast<uint32_t>(tone.wave.size());
        // Rounds up to the next multiple of 16. Waves of 40, 54 and 68 bytes get offsets 0, 48 and
        // 112, and the body ends at 192.
        body = (body + 15u) & ~15u;
    }
    for (size_t i = 0; i < bank.tones.size(); ++i) {
        stZvbTone const& tone = bank.tones[i];
        w.align(4);
        w.patch32(table + 4 * static_cast<uint32_t>(i), w.size());
        char ext[4] = {};
        // A longer extension is cut to four characters and a shorter one is filled with zero
        // bytes.
        std::memcpy(ext, tone.ext.data(), tone.ext.size() < 4 ? tone.ext.size() : 4);
        w.put(ext, 4);
        w.i32(bank.bankId);
        w.i32(static_cast<int32_t>(i));
        w.i32(tone.fileFormat);
        w.i32(tone.randFlag);
        w.u32(static_cast<uint32_t>(tone.wave.size()));
        w.u32(offsets[i]);
        w.i32(static_cast<int32_t>(tone.fmt.size()));
        w.u32(tone.loopStart);
        w.u32(tone.loopLength);
        w.i32(tone.attrFlag);
        w.i32(tone.linkNum);
        for (uint32_t word : tone.sheet) {
            w.u32(word);
        }
        w.put(tone.fmt.data(), tone.fmt.size());
    }
    w.align(16);
    w.patch32(hdSizeAt, w.size());
    uint32_t const bodyStart = w.size();
    for (size_t i = 0; i < bank.tones.size(); ++i) {
        // Fills the gap up to this wave's offset, so the bytes land where the record says they
        // are.
        w.reserve(bodyStart + offsets[i] - w.size());
        w.put(bank.tones[i].wave.data(), bank.tones[i].wave.size());
    }
    // The last wave is padded too, since the body size stored next counts the rounded length.
    w.reserve(bodyStart + body - w.size());
    w.patch32(bdSizeAt, body);
    return w.bytes();
}

// For two channels at 22050 Hz this gives 88200 bytes per second and a block of 4 bytes.
std::string PcmFormatRecord(uint16_t channels, uint32_t rate) {
    clByteWriter w;
    w.u16(1);
    w.u16(channels);
    w.u32(rate);
    w.u32(rate * channels * 2u);
    w.u16(static_cast<uint16_t>(channels * 2u));
    w.u16(16);
    w.u16(0);
    return w.bytes();
}

std::string BigEndianPcm(std::vector<int16_t> const& samples) {
    std::string out;
    for (int16_t s : samples) {
        // Going through the unsigned type keeps the shift free of sign bits: -2 is 0xFFFE and is
        // written as FF, then FE.
        uint16_t const u = static_cast<uint16_t>(s);
        out.push_back(static_cast<char>(u >> 8));
        out.push_back(static_cast<char>(u & 0xFF));
    }
    return out;
}

}  // namespace nsToolkit
