/*
 * Plays IS14 containers through the codec's function table and compares the result with the
 * Siren14 decoder called directly on the same frames. The containers are built in the tests from
 * stored bit streams, so channel count, loop points and sizes can be varied or spoiled one at a
 * time. The direct decode runs only after the codec has finished, because both use the one noise
 * generator that siren14_init resets. Further tests cover failed allocation, streaming through a
 * ring, and playback in the mixer.
 */
#include "CodecRun.h"
#include "XarnTestUtil.h"
#include "support/SourcePath.h"
#include "toolkit/IS14Writer.h"
#include "xarnCore/codec/Siren14/siren14.h"
#include "xarnCore/codec/xarnCoreCodecIS14.h"
#include "xarnCore/common/xarnCoreHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using nsXarnTest::CodecRun;

std::vector<uint8_t> Fixture(std::string const& name) {
    std::ifstream in(SourcePath("tests/xarnCore/fixtures/siren14/" + name), std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Position and count are in samples, not bytes, and the range must lie inside the data. The values
// are widened to match what CodecRun::Decode returns.
std::vector<int32_t> Samples(std::vector<uint8_t> const& bytes, size_t from, size_t count) {
    std::vector<int32_t> samples;
    for (size_t i = from; i < from + count; ++i) {
        samples.push_back(static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    return samples;
}

// The outputs of decoding the given frames one after the other from a fresh decoder, the silent
// frame standing for index -1.
std::vector<int32_t> DirectDecode(std::vector<uint8_t> const& bits, int32_t rate, std::vector<int> const& frames) {
    int32_t const bytes = rate / 400;
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlap);
    std::vector<int32_t> out;
    for (int f : frames) {
        int16_t frame[SIREN14_FRAME_SAMPLES];
        int32_t read = 0;
        int32_t samples = 0;
        // The silent frame goes in as 60 bytes at 24000 whatever the rate of the others. Coded
        // frames are fetched by index, so the list may repeat or step back, which is how the tests
        // below model loops while the overlap carries on.
        if (f < 0) {
            siren14_decode(24000, g_xarnIS14SilentFrame, 60, overlap, &read, frame, &samples);
        } else {
            siren14_decode(rate, bits.data() + f * bytes, bytes, overlap, &read, frame, &samples);
        }
        out.insert(out.end(), frame, frame + SIREN14_FRAME_SAMPLES);
    }
    return out;
}

std::vector<int32_t> DecodeAll(CodecRun& codec, int32_t step, uint32_t& flag, int32_t channel = 0) {
    std::vector<int32_t> all;
    do {
        std::vector<int32_t> const part = codec.Decode(step, flag, channel);
        all.insert(all.end(), part.begin(), part.end());
        // Nothing delivered with a normal flag is an underrun; without this exit the loop would
        // ask forever.
        if (part.empty() && flag == XARN_DECODE_NORMAL) {
            break;
        }
    } while (flag == XARN_DECODE_NORMAL);
    return all;
}

// The block size covers one coded frame of all channels together: 60 for mono at 24000 bit/s, 240
// for two channels of 120 bytes.
nsToolkit::stIS14Format Format(uint16_t channels, uint32_t samples, uint16_t blockAlign) {
    nsToolkit::stIS14Format f;
    f.nNumChannels = channels;
    f.nNumSamples = samples;
    f.nBlockAlign = blockAlign;
    return f;
}

// The codec drops the first decoded frame (the decoder's delay), so its output is the reference
// output from sample 640 on; after the last frame the silent frame brings out the last samples.
TEST(xarnCoreCodecIS14, MonoPlaysTheDecoderOutputFromTheSecondFrameOn) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const reference = Fixture("chirp_24000.pcm");
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(Format(1, 64000, 60), bits);  // played in place
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    ASSERT_EQ(XARNC_OK, is14.Init(container, nullptr, false));
    EXPECT_EQ(1u, is14.attr.nNumChannels);
    EXPECT_EQ(32000u, is14.attr.nSamplesPerSec);
    EXPECT_EQ(0, is14.attr.nLoopCnt);
    uint32_t flag = 0;
    // Requests of 1000 do not line up with frames of 640, so the codec has to keep the rest of a
    // decoded frame for the next request.
    std::vector<int32_t> const played = DecodeAll(is14, 1000, flag);
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
    ASSERT_EQ(64000u, played.size());
    // 100 coded frames less the dropped one leave 99 * 640 = 63360 samples that the reference file
    // covers.
    EXPECT_EQ(Samples(reference, 640, 63360), std::vector<int32_t>(played.begin(), played.begin() + 63360));
    std::vector<int> order;
    for (int f = 0; f < 100; ++f) {
        order.push_back(f);
    }
    order.push_back(-1);
    // The last 640 samples lie beyond the reference file, so they are taken from a direct decode
    // of all 100 frames followed by the silent one, where they start at sample 64000.
    std::vector<int32_t> const direct = DirectDecode(bits, 24000, order);
    EXPECT_EQ(std::vector<int32_t>(direct.begin() + 64000, direct.end()),
              std::vector<int32_t>(played.begin() + 63360, played.end()));
}

// Two channels of 120 bytes each (a 240-byte coded frame): 48000 bit/s per channel, each channel
// with its own overlap memory. The same frames on both channels (frames without audible noise
// fill) give the mono output on both; the last 360 samples come out with the silent frame.
TEST(xarnCoreCodecIS14, StereoDecodesEachChannelWithItsOwnMemoryAndEndsWithTheRemainder) {
    std::vector<uint8_t> const bits = Fixture("signq_48000.bit");
    std::vector<uint8_t> const reference = Fixture("signq_48000.pcm");
    std::vector<uint8_t> const frames = nsToolkit::PackIS14Frames({bits, bits}, 120);
    // Two channels of four frames with 120 bytes each. The 1000 samples declared below need only
    // the first two of the 240-byte frames.
    ASSERT_EQ(960u, frames.size());
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(Format(2, 1000, 240), frames);
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    ASSERT_EQ(XARNC_OK, is14.Init(container, nullptr, false));
    EXPECT_EQ(2u, is14.attr.nNumChannels);
    uint32_t flag = 0;
    // Asking for more than the 1000 samples puts the end inside one request, so the part after it
    // can be inspected too.
    std::vector<int32_t> const left = is14.Decode(1200, flag, 0);
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
    ASSERT_EQ(1000u, left.size()) << "640 from the second frame, then 1000 mod 640 = 360";
    EXPECT_EQ(Samples(reference, 640, 640), std::vector<int32_t>(left.begin(), left.begin() + 640));
    for (int i = 0; i < 1000; ++i) {
        if (i < 640) {
            ASSERT_EQ(is14.last[i * XARN_FRAME_CHANNELS], is14.last[i * XARN_FRAME_CHANNELS + 1]) << i;
        }
        // A stereo sound may fill only the first two of the eight output channels; the third and
        // the last stand for the rest.
        ASSERT_EQ(0.0f, is14.last[i * XARN_FRAME_CHANNELS + 2]) << i;
        ASSERT_EQ(0.0f, is14.last[i * XARN_FRAME_CHANNELS + 7]) << i;
    }
    // CodecRun fills the request with 12345 beforehand, so a zero here was written by the codec.
    EXPECT_EQ(0.0f, is14.last[1000 * XARN_FRAME_CHANNELS]) << "nothing after the end";
}

// Loop 0..2559 over four frames: after the end the reader starts again at frame 0, which the
// decoder takes with the last frame's overlap, so the loop joins without a seam.
TEST(xarnCoreCodecIS14, LoopWrapsToTheLoopStartFrameAndReportsIt) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const four(bits.begin(), bits.begin() + 240);
    nsToolkit::stIS14Format format = Format(1, 2560, 60);
    format.blLoop = true;
    format.nLoopStart = 0;
    format.nLoopEnd = 2559;
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(format, four);
    // As a bank wave hands it: the first 64 bytes as header, the frames as body.
    std::vector<uint8_t> const header(container.begin(), container.begin() + 64);
    std::vector<uint8_t> const body(container.begin() + 64, container.end());
    ASSERT_EQ(body, four);
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    ASSERT_EQ(XARNC_OK, is14.Init(header, &body, false));
    EXPECT_EQ(-1, is14.attr.nLoopCnt);
    uint32_t flag = 0;
    std::vector<int32_t> const first = is14.Decode(3000, flag);
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    // A pass is 2559 samples, the loop end less the loop start, so 3000 frames hold one pass and
    // 441 samples of the next.
    ASSERT_EQ(2559u + 441u, first.size());
    // Stops exactly on the second loop end, which must be reported even though no sample after it
    // is delivered.
    std::vector<int32_t> const second = is14.Decode(2559 - 441, flag);
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    // The first pass is outputs 1 to 4, where the repeated frame 0 brings out the tail of frame 3.
    // The pass is one sample short of four frames, so sample 3199 is skipped and the second pass
    // starts at output 5, sample 3200.
    std::vector<int32_t> const direct = DirectDecode(bits, 24000, {0, 1, 2, 3, 0, 1, 2, 3, 0});
    std::vector<int32_t> expected(direct.begin() + 640, direct.begin() + 640 + 2559);
    expected.insert(expected.end(), direct.begin() + 5 * 640, direct.begin() + 5 * 640 + 2559);
    std::vector<int32_t> played = first;
    played.insert(played.end(), second.begin(), second.end());
    EXPECT_EQ(expected, played);
}

TEST(xarnCoreCodecIS14, LoopPositionsAreSampleCountsRoundedUpToWholeFrames) {
    struct Case {
        uint32_t blockAlign;
        uint32_t samples;
        uint64_t bytes;
    } const cases[] = {
        {60, 0, 0},       {60, 1, 60},       {60, 640, 60},           {60, 641, 120},
        {60, 1000, 120},  {120, 1000, 240},  {240, 1280, 480},        {240, 1281, 720},
        {120, 0xFFFFFFFFu, 120ull * 6710887ull},
    };
    // 641 samples need a second frame, hence 120 bytes. The largest count needs 6710887 frames;
    // adding 639 to it in 32 bits before dividing would wrap to 638 and give none.
    for (Case const& c : cases) {
        EXPECT_EQ(c.bytes, xarnCoreIS14FrameBytes(c.blockAlign, c.samples)) << c.blockAlign << " x " << c.samples;
    }
}

TEST(xarnCoreCodecIS14, ALoopStartInsideAFrameRestartsDecodingAtTheNextWholeFrame) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const four(bits.begin(), bits.begin() + 240);
    nsToolkit::stIS14Format format = Format(1, 2560, 60);
    format.blLoop = true;
    format.nLoopStart = 1000;  // inside frame 1: the loop's data start at frame 2 (byte 120)
    format.nLoopEnd = 2559;
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(format, four);
    std::vector<uint8_t> const header(container.begin(), container.begin() + 64);
    std::vector<uint8_t> const body(container.begin() + 64, container.end());
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    ASSERT_EQ(XARNC_OK, is14.Init(header, &body, false));
    uint32_t flag = 0;
    std::vector<int32_t> const first = is14.Decode(2559, flag);
    // A later pass runs from sample 1000 to 2559, which is 1559 samples.
    std::vector<int32_t> const second = is14.Decode(2559 - 1000, flag);
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    // Those 1559 samples need three frames, but the loop's data hold only frames 2 and 3, so the
    // reader wraps inside a pass as well: the second pass is built from frames 3, 2 and 3.
    std::vector<int32_t> const direct = DirectDecode(bits, 24000, {0, 1, 2, 3, 2, 3, 2, 3});
    std::vector<int32_t> expected(direct.begin() + 640, direct.begin() + 640 + 2559);
    expected.insert(expected.end(), direct.begin() + 5 * 640, direct.begin() + 5 * 640 + 1559);
    std::vector<int32_t> played = first;
    played.insert(played.end(), second.begin(), second.end());
    EXPECT_EQ(expected, played);
}

TEST(xarnCoreCodecIS14, RefusesContainersItCannotPlay) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const ten(bits.begin(), bits.begin() + 600);
    // Ten frames of 640 samples, exactly as many as declared. The refused containers below stay
    // close to this one, and 6401 samples would already need an eleventh frame.
    std::vector<uint8_t> const good = nsToolkit::WriteIS14(Format(1, 6400, 60), ten);
    struct Case {
        char const* what;
        std::vector<uint8_t> container;
    };
    // The other fields are kept plausible so that the named one decides: nine channels get a
    // 540-byte block, a valid 60 for each, which leaves the channel count as the reason.
    std::vector<Case> cases = {
        {"frame of 100 bytes", nsToolkit::WriteIS14(Format(1, 6000, 100), ten)},
        {"frame of 0 bytes", nsToolkit::WriteIS14(Format(1, 6400, 0), ten)},
        {"stereo frame of 121 bytes", nsToolkit::WriteIS14(Format(2, 640, 121), ten)},
        {"stereo frame of 100 bytes (50 per channel)", nsToolkit::WriteIS14(Format(2, 1280, 100), ten)},
        {"no channels", nsToolkit::WriteIS14(Format(0, 6400, 60), ten)},
        {"nine channels", nsToolkit::WriteIS14(Format(9, 640, 540), ten)},
        {"fewer frames than samples", nsToolkit::WriteIS14(Format(1, 6401, 60), ten)},
        {"cut inside the frames", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"cut inside the format", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"only the container", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"no container", std::vector<uint8_t>(good.begin() + 12, good.end())},
    };
    nsToolkit::stIS14Format emptyLoop = Format(1, 6400, 60);
    emptyLoop.blLoop = true;
    emptyLoop.nLoopStart = 640;
    emptyLoop.nLoopEnd = 640;
    cases.push_back({"empty loop", nsToolkit::WriteIS14(emptyLoop, ten)});
    std::vector<uint8_t> notContainer = good;
    // Only the first byte changes, so one wrong letter in the container's tag must be enough.
    notContainer[0] = 'R';
    cases.push_back({"RIFF instead of VRIM", notContainer});
    for (Case const& c : cases) {
        CodecRun is14(g_xarnCoreCodecInfoIS14);
        EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, is14.Init(c.container, nullptr, false)) << c.what;
    }
    // The unspoiled container has to be accepted, or the refusals above would prove nothing.
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    EXPECT_EQ(XARNC_OK, is14.Init(good, nullptr, false));
}

// The counter lives as long as the process: odd calls get memory and even ones fail. Two
// allocations in one Init therefore leave it ready for another run of the test.
void* FailSecond(uint32_t size) {
    static int calls = 0;
    return ++calls % 2 == 0 ? nullptr : std::malloc(size);
}

TEST(xarnCoreCodecIS14, AllocationFailureIsReportedAndLeavesNothingAllocated) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(Format(1, 640, 60), std::vector<uint8_t>(bits.begin(), bits.begin() + 60));
    XARN_HEAP_ALLOC_FUNC const previous = xarnCoreGetHeapAllocFunc();
    xarnCoreSetHeapAllocFunc(FailSecond);
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    // After a failed Init, CodecRun does not call the quit function, so the codec itself has to
    // free the block it already got.
    EXPECT_EQ(XARNC_ERROR_CODEC_NO_MEMORY, is14.Init(container, nullptr, false));
    // The allocation function is global, so leaving the failing one in place would break later
    // tests.
    xarnCoreSetHeapAllocFunc(previous);  // the leak checker of the sanitizer build sees the first block freed
}

TEST(xarnCoreCodecIS14, StreamDecodesFramesAsTheyAreWritten) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    // The 7 spare bytes hold no whole frame, so the ring offers 180 bytes, not 187.
    std::vector<uint8_t> ring(3 * 60 + 7);
    CodecRun is14(g_xarnCoreCodecInfoIS14);
    // The container carries no frames here, only the format and the length; the frames come
    // through the ring.
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(Format(1, 5 * 640, 60), {});
    ASSERT_EQ(XARNC_OK, is14.Init(container, &ring, true));
    EXPECT_EQ(180u, is14.Writable());
    auto frames = [&bits](int from, int count) {
        return std::vector<uint8_t>(bits.begin() + from * 60, bits.begin() + (from + count) * 60);
    };
    ASSERT_EQ(120u, is14.Add(frames(0, 2)));
    uint32_t flag = 0;
    std::vector<int32_t> played = is14.Decode(2000, flag);
    EXPECT_EQ(640u, played.size()) << "two frames written: the first is the delay, then an underrun";
    EXPECT_EQ(XARN_DECODE_NORMAL, flag);
    // Both frames have been consumed, the dropped one included, so all three places are free
    // again.
    EXPECT_EQ(180u, is14.Writable());
    ASSERT_EQ(180u, is14.Add(frames(2, 3), XARN_STREAM_DATA_LAST));
    EXPECT_EQ(0u, is14.Writable()) << "finished";
    std::vector<int32_t> const rest = is14.Decode(5000, flag);
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
    played.insert(played.end(), rest.begin(), rest.end());
    // Five frames and the silent one give 3840 samples; without the first 640 that leaves the
    // declared 3200.
    std::vector<int32_t> const direct = DirectDecode(bits, 24000, {0, 1, 2, 3, 4, -1});
    EXPECT_EQ(std::vector<int32_t>(direct.begin() + 640, direct.end()), played);
}

class IS14Voice : public nsXarnTest::OfflineCore {};

// Through the mixer core, where "IS14" is one of the default codecs.
TEST_F(IS14Voice, PlaysThroughTheMixer) {
    std::vector<uint8_t> const bits = Fixture("chirp_24000.bit");
    std::vector<uint8_t> const container = nsToolkit::WriteIS14(Format(1, 64000, 60), bits);
    int32_t const v = xarnCoreAcquireVoice();
    // The whole container goes in as the header, with no body, so the frames are played from
    // behind the format.
    ASSERT_EQ(XARNC_OK, xarnCoreVoiceSubmitBuffer(v, XARN_CODEC_IS14, container.data(),
                                                  static_cast<uint32_t>(container.size()), nullptr, 0));
    float const row[1] = {1.0f};
    xarnCoreVoiceSetSpeakerVolume(v, row, 1);
    xarnCoreVoicePlay(v);
    float loudest = 0.0f;
    // Eight periods are 2048 output frames, far fewer than the 64000 samples of the sound, so the
    // voice must still be playing afterwards.
    for (int period = 0; period < 8; ++period) {
        std::vector<float> const out = Render();
        for (int i = 0; i < XARN_PERIOD_FRAMES; ++i) {
            loudest = std::max(loudest, std::abs(out[i * XARN_FRAME_CHANNELS]));
        }
    }
    EXPECT_GT(loudest, 0.01f);
    EXPECT_TRUE(xarnCoreVoiceIsPlaying(v));
    // The mixer tears the codec down after the release: its decoder memory goes back (the leak
    // checker of the sanitizer build watches).
    uint32_t const id = xarnCoreVoiceGetUniqueID(v);
    EXPECT_EQ(v, xarnCoreReleaseVoice(v));
    Render();
    EXPECT_TRUE(xarnCoreVoiceIsReleased(v, id));
}

}  // namespace
