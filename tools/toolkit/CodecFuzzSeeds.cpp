/*
 * Builds named sound files in memory, some well formed and some broken in one chosen way.
 * CodecFuzzSeeds picks a family by its kind, and each family derives its broken files from good
 * material, so that a refusal points at the one thing changed. All input is computed from fixed
 * formulas and seeds, so every run gives the same bytes.
 */
#include "toolkit/CodecFuzzSeeds.h"

#include "toolkit/IS14Writer.h"
#include "toolkit/VagWriter.h"
#include "xarnCore/codec/xarnCoreCodecIS14.h"

#include <cmath>
#include <cstdint>

namespace nsToolkit {

namespace {

using Seeds = std::vector<std::pair<std::string, std::string>>;

std::string Text(std::vector<uint8_t> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The peak of 20000 stays inside the 16-bit range, so the cast cannot wrap.
std::vector<int16_t> Tone(size_t count) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(20000.0 * std::sin(0.07 * static_cast<double>(i))));
    }
    return samples;
}

// The header is built without being told the data's size, so cut or empty data can follow an
// otherwise normal header.
std::string Vag(uint32_t rate, uint32_t loopStart, uint32_t loopLength, std::vector<uint8_t> const& data) {
    std::vector<uint8_t> bytes = VagHeader(rate, loopStart, loopLength);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Text(bytes);
}

Seeds VagSeeds() {
    std::vector<uint8_t> const tone = EncodeVag(Tone(280), false);
    std::vector<uint8_t> filter5 = tone;
    // A VAG block has 16 bytes, so byte 32 opens the third one. Its high half selects the filter,
    // here 5, and its low half the shift, here 12.
    filter5[32] = 0x5C;
    // 40 bytes are two whole blocks and half of the third.
    std::vector<uint8_t> cut(tone.begin(), tone.begin() + 40);
    std::vector<uint8_t> shortHeader = VagHeader(44100, 0, 0);
    shortHeader.resize(40);
    return {
        {"ok_tone.vag", Vag(22050, 0, 0, tone)},
        {"ok_loop_start_30.vag", Vag(22050, 30, 54, tone)},
        {"ok_end_block.vag", Vag(44100, 0, 0, EncodeVag(Tone(100), true))},
        {"ok_filter_5.vag", Vag(44100, 0, 0, filter5)},
        {"ok_cut_block.vag", Vag(44100, 0, 0, cut)},
        {"ok_no_data.vag", Vag(44100, 0, 0, {})},
        {"bad_short_header.vag", Text(shortHeader)},
        {"bad_loop_past_data.vag", Vag(44100, 200, 100, tone)},
        {"bad_rate_0.vag", Vag(0, 0, 0, tone)},
    };
}

// Frames of arbitrary bits: the decoder must follow any of them within its tables.
std::vector<uint8_t> Frames(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> out(bytes);
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

std::string IS14(uint16_t channels, uint32_t samples, uint16_t blockAlign, std::vector<uint8_t> const& frames,
                 bool loop = false, uint32_t loopStart = 0, uint32_t loopEnd = 0) {
    stIS14Format f;
    f.nNumChannels = channels;
    f.nNumSamples = samples;
    f.nBlockAlign = blockAlign;
    f.blLoop = loop;
    f.nLoopStart = loopStart;
    f.nLoopEnd = loopEnd;
    return Text(WriteIS14(f, frames));
}

Seeds IS14Seeds() {
    std::vector<uint8_t> silent(g_xarnIS14SilentFrame, g_xarnIS14SilentFrame + XARN_IS14_SILENT_FRAME_BYTES);
    std::vector<uint8_t> mono = silent;
    std::vector<uint8_t> const noise = Frames(180, 7);
    mono.insert(mono.end(), noise.begin(), noise.end());
    // Four frames of 640 samples hold 2560, so 2400 fits. The cut and renamed seeds below are made
    // from this file.
    std::string const good = IS14(1, 2400, 60, mono);
    return {
        {"ok_mono_24000.is14", good},
        {"ok_stereo_48000.is14", IS14(2, 1000, 240, Frames(480, 11))},
        {"ok_loop_32000.is14", IS14(1, 2560, 80, Frames(320, 13), true, 100, 2000)},
        {"ok_eight_channels_24000.is14", IS14(8, 640, 480, Frames(480, 17))},
        {"ok_zero_bits.is14", IS14(1, 1280, 120, std::vector<uint8_t>(240, 0))},
        {"ok_all_ones.is14", IS14(1, 1280, 120, std::vector<uint8_t>(240, 0xFF))},
        {"bad_frame_100.is14", IS14(1, 640, 100, Frames(100, 19))},
        {"bad_nine_channels.is14", IS14(9, 640, 540, Frames(540, 23))},
        {"bad_empty_loop.is14", IS14(1, 1280, 60, Frames(120, 29), true, 640, 640)},
        {"bad_fewer_frames_than_samples.is14", IS14(1, 2561, 60, mono)},
        {"bad_cut_frames.is14", good.substr(0, good.size() - 1)},
        {"bad_cut_format.is14", good.substr(0, 30)},
        {"bad_not_vrim.is14", "RIFF" + good.substr(4)},
    };
}

}  // namespace

std::vector<std::pair<std::string, std::string>> CodecFuzzSeeds(std::string const& kind) {
    if (kind == "vag") {
        return VagSeeds();
    }
    if (kind == "is14") {
        return IS14Seeds();
    }
    // An unknown kind gives an empty list, not an error.
    return {};
}

}  // namespace nsToolkit
