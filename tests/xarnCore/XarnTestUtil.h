#pragma once

#include "xarnCore/codec/xarnCoreCodecPCM.h"
#include "xarnCore/xarnCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace nsXarnTest {

constexpr double PI = 3.14159265358979323846;

// 16-bit samples of a sine: `cycles` whole cycles of `frequency` Hz at `rate`, amplitude 0..1.
inline std::vector<int16_t> Sine(double frequency, double amplitude, uint32_t rate, uint32_t frames) {
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * PI * frequency * i / rate)));
    }
    return samples;
}

// Bytes of 16-bit samples, little- or big-endian.
inline std::vector<uint8_t> Bytes16(std::vector<int16_t> const& samples, bool bigEndian) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t const v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i + (bigEndian ? 1 : 0)] = static_cast<uint8_t>(v);
        bytes[2 * i + (bigEndian ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}

inline XARNC_CODEC_PCM_HEADER PcmHeader(uint32_t channels, uint32_t rate, uint32_t frames, uint32_t loopStart,
                                        uint32_t loopLength) {
    return XARNC_CODEC_PCM_HEADER{channels, rate, frames, loopStart, loopLength};
}

// A looping mono 1 kHz tone at 48000 Hz in "PCML" form, kept alive by the fixture that plays it.
struct LoopedTone {
    XARNC_CODEC_PCM_HEADER header;
    std::vector<uint8_t> body;

    LoopedTone(double frequency, double amplitude) {
        uint32_t const frames = 4800;  // 100 whole cycles of 1 kHz
        body = Bytes16(Sine(frequency, amplitude, 48000, frames), false);
        header = PcmHeader(1, 48000, frames, 0, frames);
    }
    // Submits the tone to voice v (speaker matrix: row 0 as given) and starts it.
    void PlayOn(int32_t v, std::vector<float> const& row) const {
        ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_PCML, &header, sizeof header, body.data(),
                                                      static_cast<uint32_t>(body.size())));
        xarnCoreVoiceSetSpeakerVolume(v, row.data(), static_cast<int32_t>(row.size()));
        xarnCoreVoicePlay(v);
    }
};

// The core without its device, for tests that drive the mixer period by period.
class OfflineCore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xarnCoreInitOffline()); }
    void TearDown() override { EXPECT_TRUE(xarnCoreQuit()); }

public:
    // One period; a copy of the master buffer (256 frames x 8 channels).
    static std::vector<float> Render() {
        xarnCoreRenderPeriod();
        float const* const master = xarnCoreGetMasterBuffer();
        return std::vector<float>(master, master + XARN_PERIOD_FLOATS);
    }
};

// The interleaved samples of a WAV file of signed 32-bit samples, and its channel count.
struct WavFile {
    uint32_t channels = 0;
    uint32_t rate = 0;
    std::vector<int32_t> samples;

    int32_t at(size_t frame, uint32_t channel) const { return samples[frame * channels + channel]; }
    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

inline WavFile ReadWav(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavFile wav;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        return wav;
    }
    wav.channels = bytes[22] | (bytes[23] << 8);
    wav.rate = u32(24);
    uint32_t const size = std::min<uint32_t>(u32(40), static_cast<uint32_t>(bytes.size() - 44));
    wav.samples.resize(size / 4);
    for (size_t i = 0; i < wav.samples.size(); ++i) {
        wav.samples[i] = static_cast<int32_t>(u32(44 + 4 * i));
    }
    return wav;
}

}  // namespace nsXarnTest
