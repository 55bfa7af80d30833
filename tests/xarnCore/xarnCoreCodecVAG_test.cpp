#include "CodecRun.h"
#include "XarnTestUtil.h"
#include "toolkit/VagWriter.h"
#include "xarnCore/codec/xarnCoreCodecVAG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nsXarnTest::CodecRun;

// A block with filter 0 (no prediction) and shift 12: sample i decodes to its nibble (-8..7).
std::vector<uint8_t> PlainBlock(int first, uint8_t flags = 0, uint8_t predictorShift = 0x0C) {
    std::vector<uint8_t> block(16, 0);
    block[0] = predictorShift;
    block[1] = flags;
    for (int i = 0; i < 28; ++i) {
        int const nibble = (first + i) % 16 - 8;
        block[2 + i / 2] |= static_cast<uint8_t>((nibble & 0x0F) << ((i % 2) * 4));
    }
    return block;
}

std::vector<int32_t> PlainSamples(int first) {
    std::vector<int32_t> samples;
    for (int i = 0; i < 28; ++i) {
        samples.push_back((first + i) % 16 - 8);
    }
    return samples;
}

std::vector<uint8_t> Blocks(std::vector<std::vector<uint8_t>> const& blocks) {
    std::vector<uint8_t> data;
    for (auto const& b : blocks) {
        data.insert(data.end(), b.begin(), b.end());
    }
    return data;
}

// The decoded scale: a nibble n at shift 12 decodes to n, which the codec outputs as n / 32768.
std::vector<int32_t> Concat(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (auto const& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

TEST(xarnCoreCodecVAG, EncoderAndDecoderRoundTripWithinTheAdpcmError) {
    // A 440 Hz tone with a slow sweep on top and a level that changes, 0.5 s at 22050 Hz.
    std::vector<int16_t> input(11025);
    for (size_t i = 0; i < input.size(); ++i) {
        double const t = static_cast<double>(i) / 22050.0;
        double const level = 0.2 + 0.6 * (i < input.size() / 2 ? 1.0 : 0.3);
        input[i] = static_cast<int16_t>(std::lround(
            32767.0 * level * (0.7 * std::sin(2.0 * M_PI * 440.0 * t) + 0.3 * std::sin(2.0 * M_PI * (200.0 + 3000.0 * t) * t))));
    }
    std::vector<uint8_t> const body = nsToolkit::EncodeVag(input, false);
    ASSERT_EQ((input.size() + 27) / 28 * 16, body.size());
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(22050, 0, 0), &body, false));
    EXPECT_EQ(1u, vag.attr.nNumChannels);
    EXPECT_EQ(22050u, vag.attr.nSamplesPerSec);
    EXPECT_EQ(0, vag.attr.nLoopCnt);
    std::vector<int32_t> decoded;
    uint32_t flag = 0;
    while (flag == XARN_DECODE_NORMAL) {
        std::vector<int32_t> const part = vag.Decode(1000, flag);
        decoded.insert(decoded.end(), part.begin(), part.end());
    }
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
    ASSERT_GE(decoded.size(), input.size());
    double signal = 0.0;
    double noise = 0.0;
    for (size_t i = 0; i < input.size(); ++i) {
        signal += static_cast<double>(input[i]) * input[i];
        noise += static_cast<double>(decoded[i] - input[i]) * (decoded[i] - input[i]);
    }
    EXPECT_GT(10.0 * std::log10(signal / noise), 30.0) << "signal to noise ratio in dB";
    // All channels carry the mono sample.
    EXPECT_EQ(vag.last[0], vag.last[7]);
}

TEST(xarnCoreCodecVAG, ResidentDataWithoutLoopPlaysItsWholeBlocksThenFinishes) {
    struct Case {
        size_t bytes;
        size_t samples;
    };
    // 160 bytes: 10 blocks of 28; 40 bytes: 2 whole blocks, the cut third is never read.
    for (Case const c : {Case{160, 280}, Case{40, 56}}) {
        std::vector<uint8_t> body;
        for (size_t b = 0; b * 16 < c.bytes; ++b) {
            std::vector<uint8_t> const block = PlainBlock(static_cast<int>(b));
            body.insert(body.end(), block.begin(), block.end());
        }
        body.resize(c.bytes);
        CodecRun vag(g_xarnCoreCodecInfoVAG);
        ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 0, 0), &body, false));
        uint32_t flag = 0;
        std::vector<int32_t> const got = vag.Decode(1000, flag);
        EXPECT_EQ(c.samples, got.size()) << c.bytes;
        EXPECT_EQ(XARN_DECODE_FINISHED, flag);
        EXPECT_EQ(0.0f, vag.last[c.samples * XARN_FRAME_CHANNELS]) << "the rest of the request is silent";
    }
}

TEST(xarnCoreCodecVAG, EndBlockOrUnknownFilterEndsTheSoundAtThatBlock) {
    struct Case {
        char const* what;
        std::vector<uint8_t> second;
    };
    Case const cases[] = {
        {"flags 7", PlainBlock(3, XARN_VAG_FLAG_END)},
        {"filter 5", PlainBlock(3, 0, 0x5C)},
        {"filter 15", PlainBlock(3, 0, 0xF0)},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> const body = Blocks({PlainBlock(0), c.second, PlainBlock(5), PlainBlock(6)});
        CodecRun vag(g_xarnCoreCodecInfoVAG);
        ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 0, 0), &body, false)) << c.what;
        uint32_t flag = 0;
        EXPECT_EQ(PlainSamples(0), vag.Decode(100, flag)) << c.what;
        EXPECT_EQ(XARN_DECODE_FINISHED, flag) << c.what;
    }
}

TEST(xarnCoreCodecVAG, FilterCarriesThePredictionAcrossBlocks) {
    // Filter 1 adds 0.9375 of the last sample: a block of zeros after a block ending in 7 decays.
    std::vector<uint8_t> second(16, 0);
    second[0] = 0x1C;
    std::vector<uint8_t> const body = Blocks({PlainBlock(15 - 27 + 16), second});  // the first block ends in 7
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 0, 0), &body, false));
    uint32_t flag = 0;
    std::vector<int32_t> const got = vag.Decode(56, flag);
    ASSERT_EQ(56u, got.size());
    EXPECT_EQ(7, got[27]);
    EXPECT_FLOAT_EQ(7.0f * 0.9375f / 32768.0f, vag.last[28 * XARN_FRAME_CHANNELS]);
    EXPECT_FLOAT_EQ(7.0f * 0.9375f * 0.9375f / 32768.0f, vag.last[29 * XARN_FRAME_CHANNELS]);
}

// Loop start 30: the position counter restarts at 30 while decoding restarts at the block holding
// samples 56 to 83 (ceiling of 30 / 28 = 2 blocks).
TEST(xarnCoreCodecVAG, LoopRestartsAtTheBlockAfterTheLoopStart) {
    std::vector<uint8_t> const body = Blocks({PlainBlock(0), PlainBlock(1), PlainBlock(2), PlainBlock(3), PlainBlock(4)});
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 30, 54), &body, false));
    EXPECT_EQ(-1, vag.attr.nLoopCnt);
    uint32_t flag = 0;
    EXPECT_EQ(Concat({PlainSamples(0), PlainSamples(1), PlainSamples(2)}), vag.Decode(84, flag));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    // 54 samples to the end again: block 2, then 26 of block 3; the rest of block 3 is dropped.
    std::vector<int32_t> second = Concat({PlainSamples(2), PlainSamples(3)});
    second.resize(54);
    EXPECT_EQ(Concat({second, PlainSamples(2)}), vag.Decode(54 + 28, flag));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
}

TEST(xarnCoreCodecVAG, RefusesHeadersItCannotPlayWithoutReadingPastThem) {
    std::vector<uint8_t> const body = Blocks({PlainBlock(0), PlainBlock(1)});
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    std::vector<uint8_t> shortHeader = nsToolkit::VagHeader(44100, 0, 0);
    shortHeader.resize(63);
    EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, vag.Init(shortHeader, &body, false));
    // A resident loop that ends past the data.
    EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, vag.Init(nsToolkit::VagHeader(44100, 0, 57), &body, false));
    EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, vag.Init(nsToolkit::VagHeader(0, 0, 0), &body, false));
    // Any form field is accepted; without a body the data follows the 64 bytes.
    std::vector<uint8_t> inline_ = nsToolkit::VagHeader(44100, 0, 56);
    inline_[0] = 'X';
    inline_.insert(inline_.end(), body.begin(), body.end());
    ASSERT_EQ(XARNC_OK, vag.Init(inline_, nullptr, false));
    uint32_t flag = 0;
    EXPECT_EQ(Concat({PlainSamples(0), PlainSamples(1)}), vag.Decode(56, flag));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
}

TEST(xarnCoreCodecVAG, StreamPlaysWhatIsWrittenAndEndsAtTheLastWholeBlock) {
    std::vector<uint8_t> ring(64 + 5);  // rounded down to 4 blocks
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 0, 0), &ring, true));
    EXPECT_EQ(64u, vag.Writable());
    EXPECT_EQ(32u, vag.Add(Blocks({PlainBlock(0), PlainBlock(1)})));
    uint32_t flag = 0;
    EXPECT_EQ(Concat({PlainSamples(0), PlainSamples(1)}), vag.Decode(100, flag)) << "underrun after what is written";
    EXPECT_EQ(XARN_DECODE_NORMAL, flag);
    EXPECT_EQ(64u, vag.Writable());
    EXPECT_EQ(0u, vag.Add(std::vector<uint8_t>(80, 0))) << "more than the ring holds is refused whole";
    // Four more blocks wrap around the ring; the last data ends the sound after its whole blocks.
    EXPECT_EQ(64u, vag.Add(Blocks({PlainBlock(2), PlainBlock(3), PlainBlock(4), PlainBlock(5)}), XARN_STREAM_DATA_LAST));
    EXPECT_EQ(0u, vag.Writable());
    EXPECT_EQ(Concat({PlainSamples(2), PlainSamples(3), PlainSamples(4), PlainSamples(5)}), vag.Decode(200, flag));
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
}

TEST(xarnCoreCodecVAG, LoopingStreamWrapsWriterAndReaderAtTheLoop) {
    std::vector<uint8_t> ring(48);
    CodecRun vag(g_xarnCoreCodecInfoVAG);
    // Loop 28..84: E = 48 bytes, S = 16 bytes.
    ASSERT_EQ(XARNC_OK, vag.Init(nsToolkit::VagHeader(44100, 28, 56), &ring, true));
    EXPECT_EQ(48u, vag.Add(Blocks({PlainBlock(0), PlainBlock(1), PlainBlock(2)})));
    uint32_t flag = 0;
    EXPECT_EQ(Concat({PlainSamples(0), PlainSamples(1), PlainSamples(2)}), vag.Decode(84, flag));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    // The writer continues with the data from the loop start.
    EXPECT_EQ(32u, vag.Add(Blocks({PlainBlock(1), PlainBlock(2)})));
    EXPECT_EQ(Concat({PlainSamples(1), PlainSamples(2)}), vag.Decode(56, flag));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
}

class VagVoice : public nsXarnTest::OfflineCore {};

// Through the mixer core, where "VAG " is one of the default codecs: at 48000 Hz and unity pitch
// the second period is the decoded data times the speaker matrix.
TEST_F(VagVoice, PlaysThroughTheMixer) {
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<int32_t> expected;
    for (int b = 0; b < 24; ++b) {
        blocks.push_back(PlainBlock(b, 0, 0x00));  // shift 0: nibble n decodes to n * 4096
        std::vector<int32_t> const samples = PlainSamples(b);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    std::vector<uint8_t> const body = Blocks(blocks);
    std::vector<uint8_t> const header = nsToolkit::VagHeader(48000, 0, 0);
    int32_t const v = xarnCoreAcquireVoice();
    ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_VAG, header.data(), 64, body.data(),
                                                  static_cast<uint32_t>(body.size())));
    float const row[1] = {1.0f};
    xarnCoreVoiceSetSpeakerVolume(v, row, 1);
    xarnCoreVoiceSetVolume(v, 1.0f);
    xarnCoreVoicePlay(v);
    Render();
    std::vector<float> const second = Render();
    for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
        ASSERT_FLOAT_EQ(expected[256 + i] * 4096 / 32768.0f, second[i * XARN_FRAME_CHANNELS]) << i;
    }
}

}  // namespace
