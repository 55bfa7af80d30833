#pragma once

// Small sound files for the stream tests, built byte by byte, and waits for a stream's reader
// thread.

#include "toolkit/ByteWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace nsStreamTest {

// Stereo frames whose left sample is the frame number and whose right sample is its negation, so
// that every frame heard tells where in the file it came from.
inline std::vector<int16_t> CountingFrames(uint32_t frames) {
    std::vector<int16_t> samples(2 * frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[2 * i] = static_cast<int16_t>(i % 30000 + 1);
        samples[2 * i + 1] = static_cast<int16_t>(-static_cast<int32_t>(i % 30000 + 1));
    }
    return samples;
}

struct stWavLayout {
    uint16_t tag = 1;
    uint16_t channels = 2;
    uint32_t rate = 48000;
    uint16_t blockAlign = 4;
    uint16_t bits = 16;
    bool smpl = false;
    uint32_t loopStart = 0;  // samples
    uint32_t loopEnd = 0;    // samples, exclusive
    uint32_t padBeforeData = 0;  // bytes of a "junk" chunk before "data"
    int64_t dataSizeDelta = 0;   // added to the declared data size (a damaged file claims more)
};

inline std::string Wav(std::vector<int16_t> const& samples, stWavLayout const& layout = stWavLayout()) {
    nsToolkit::clByteWriter w;
    w.put("RIFF", 4);
    uint32_t const riffSize = w.u32(0);
    w.put("WAVE", 4);
    w.put("fmt ", 4);
    w.u32(16);
    w.u16(layout.tag);
    w.u16(layout.channels);
    w.u32(layout.rate);
    w.u32(layout.rate * layout.blockAlign);
    w.u16(layout.blockAlign);
    w.u16(layout.bits);
    if (layout.smpl) {
        w.put("smpl", 4);
        w.u32(60);
        for (int i = 0; i < 7; ++i) w.u32(0);
        w.u32(1);  // loops
        w.u32(0);
        w.u32(0);  // cue id
        w.u32(0);  // type
        w.u32(layout.loopStart);
        w.u32(layout.loopEnd);
        w.u32(0);
        w.u32(0);
    }
    if (layout.padBeforeData > 0) {
        w.put("junk", 4);
        w.u32(layout.padBeforeData);
        w.reserve(layout.padBeforeData);
    }
    w.put("data", 4);
    w.u32(static_cast<uint32_t>(static_cast<int64_t>(samples.size() * 2) + layout.dataSizeDelta));
    for (int16_t s : samples) w.u16(static_cast<uint16_t>(s));
    w.patch32(riffSize, w.size() - 8);
    return w.bytes();
}

inline void PutBE16(nsToolkit::clByteWriter& w, uint16_t v) {
    uint8_t const b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    w.put(b, 2);
}
inline void PutBE32(nsToolkit::clByteWriter& w, uint32_t v) {
    uint8_t const b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    w.put(b, 4);
}

// A 16-bit AIFF file at 48000 Hz whose sound chunk starts with `offset` bytes that are not sound.
inline std::string Aiff(std::vector<int16_t> const& samples, uint16_t channels, uint32_t offset) {
    nsToolkit::clByteWriter w;
    w.put("FORM", 4);
    PutBE32(w, 0);
    w.put("AIFF", 4);
    w.put("COMM", 4);
    PutBE32(w, 18);
    PutBE16(w, channels);
    PutBE32(w, static_cast<uint32_t>(samples.size() / channels));
    PutBE16(w, 16);
    uint8_t const rate48000[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
    w.put(rate48000, 10);
    w.put("SSND", 4);
    PutBE32(w, static_cast<uint32_t>(8 + offset + samples.size() * 2));
    PutBE32(w, offset);
    PutBE32(w, 0);
    for (uint32_t i = 0; i < offset; ++i) {
        uint8_t const noise = 0x7F;
        w.put(&noise, 1);
    }
    for (int16_t s : samples) PutBE16(w, static_cast<uint16_t>(s));
    return w.bytes();
}

inline void WriteBytes(std::string const& path, std::string const& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Polls until done() holds, for a minute at most: only a bound for a hang, since under a sanitizer
// on a loaded machine the mixer thread falls far behind the real-time rate; whether it held.
template <typename Done>
bool WaitFor(Done done) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace nsStreamTest
