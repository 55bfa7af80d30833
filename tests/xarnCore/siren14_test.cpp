/*
 * Checks the Siren14 decoder against stored reference data, first as whole files and then at the
 * coefficient stage alone, and after that probes single calls with short input, silent frames,
 * stereo pairs and arbitrary bits. Every decode call takes an overlap buffer that carries the tail
 * of one frame into the next, so frames must go in order with the same buffer. The noise generator
 * is shared by the whole decoder, and siren14_init resets it together with the buffer; comparisons
 * with a reference therefore start from an init.
 */
#include "support/SourcePath.h"
#include "xarnCore/codec/Siren14/siren14.h"
#include "xarnCore/codec/Siren14/siren14Coefficients.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string const kFixtures = SourcePath("tests/xarnCore/fixtures/siren14/");

std::vector<uint8_t> Load(std::string const& name) {
    std::ifstream in(kFixtures + name, std::ios::binary);
    // EXPECT is used because ASSERT needs a function returning void. A missing file is reported
    // here and still yields an empty vector, so the caller runs on.
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<int16_t> Samples(std::vector<uint8_t> const& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Low byte first; the cast restores the sign, so FF FF becomes 65535 and then -1. An odd
        // last byte is left out by the halved size.
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

// Decodes a whole .bit file from a freshly initialised decoder, every frame written.
std::vector<int16_t> DecodeAll(std::vector<uint8_t> const& bits, int32_t rate) {
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlap);
    // A frame is 640 samples at 32000 Hz, which is 20 ms or 50 frames a second; rate / 50 bits are
    // rate / 400 bytes. That gives 60, 80 and 120 bytes for the three rates.
    int32_t const frameBytes = rate / 400;
    std::vector<int16_t> out;
    // A cut-off frame at the end is not decoded, so such a file shows up as a size mismatch in the
    // caller.
    for (size_t at = 0; at + frameBytes <= bits.size(); at += frameBytes) {
        int16_t frame[SIREN14_FRAME_SAMPLES];
        int32_t read = 0;
        int32_t samples = 0;
        EXPECT_EQ(SIREN14_OK, siren14_decode(rate, bits.data() + at, frameBytes, overlap, &read, frame, &samples));
        out.insert(out.end(), frame, frame + SIREN14_FRAME_SAMPLES);
    }
    return out;
}

// Name and bit rate together pick the fixture pair: chirp at 24000 reads chirp_24000.bit and
// chirp_24000.pcm.
struct Vector {
    char const* name;
    int32_t rate;
};

class Siren14Vectors : public ::testing::TestWithParam<Vector> {};

// chirp, noise, burst and quiet come from the standard's encoder; sat (clipping, run-out, all-zero
// frames) and signq (values that round to 0 and take no sign) were assembled bit by bit.
TEST_P(Siren14Vectors, DecodeExactlyToTheReferenceOutput) {
    std::string const name = std::string(GetParam().name) + "_" + std::to_string(GetParam().rate);
    std::vector<int16_t> const expected = Samples(Load(name + ".pcm"));
    std::vector<int16_t> const decoded = DecodeAll(Load(name + ".bit"), GetParam().rate);
    ASSERT_EQ(expected.size(), decoded.size());
    size_t differing = 0;
    int largest = 0;
    // Starts one past the last index, meaning no difference found; the loop lowers it to the
    // earliest one. Collecting the differences gives one summary instead of a failure for every
    // sample.
    size_t first = expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        int const d = std::abs(expected[i] - decoded[i]);
        if (d != 0) {
            first = std::min(first, i);
            ++differing;
            largest = std::max(largest, d);
        }
    }
    // Dividing by the frame length turns a sample index into a frame number: sample 1300 lies in
    // frame 2.
    EXPECT_EQ(0u, differing) << "largest difference " << largest << ", first at frame " << first / 640;
}

INSTANTIATE_TEST_SUITE_P(AllRates, Siren14Vectors,
                         ::testing::Values(Vector{"chirp", 24000}, Vector{"chirp", 32000}, Vector{"chirp", 48000},
                                           Vector{"noise", 24000}, Vector{"noise", 32000}, Vector{"noise", 48000},
                                           Vector{"burst", 24000}, Vector{"burst", 32000}, Vector{"burst", 48000},
                                           Vector{"quiet", 24000}, Vector{"quiet", 32000}, Vector{"quiet", 48000},
                                           Vector{"sat", 24000}, Vector{"sat", 32000}, Vector{"sat", 48000},
                                           Vector{"signq", 48000}),
                         [](::testing::TestParamInfo<Vector> const& info) {
                             // The rate has to be part of the test name, because GoogleTest
                             // demands unique names and most signals appear at three rates.
                             return std::string(info.param.name) + "_" + std::to_string(info.param.rate);
                         });

// The coefficient stage alone: tells a bitstream-side fault from a transform-side one.
TEST(Siren14Coefficients, MatchTheReferenceBeforeTheTransform) {
    for (char const* name : {"sat_48000", "signq_48000"}) {
        std::vector<uint8_t> const bits = Load(std::string(name) + ".bit");
        std::vector<int16_t> const expected = Samples(Load(std::string(name) + ".coefs"));
        // The noise state is passed in by the caller here, apart from the decoder's shared one. It
        // restarts for each file but carries over from frame to frame, so the frames must be
        // decoded in order.
        uint32_t noise = SIREN14_NOISE_SEED;
        for (size_t f = 0; f * 120 < bits.size(); ++f) {
            nsSiren14::FrameCoefficients frame{};
            // Both files are at 48000 bit/s, so a frame is 120 bytes, given to this function as
            // 960 bits.
            nsSiren14::DecodeCoefficients(bits.data() + f * 120, 960, noise, frame);
            for (int k = 0; k < SIREN14_FRAME_SAMPLES; ++k) {
                ASSERT_EQ(expected[f * 640 + k], frame.coefficient[k]) << name << " frame " << f << " coefficient " << k;
            }
        }
    }
}

// The sat frames at clipping power run out of bits part-way: that region and every later one
// become category 7; the regions before keep the categorisation's result.
TEST(Siren14Coefficients, RegionsFromTheRunOutOnAreNoiseFilled) {
    std::vector<uint8_t> const bits = Load("sat_24000.bit");
    std::vector<uint8_t> const text = Load("sat_24000.params.txt");
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::string line;
    uint32_t noise = SIREN14_NOISE_SEED;
    int frames = 0;
    int ranOut = 0;
    // Each data line describes one frame: its number, the scale, the control value, then 28 region
    // powers and 28 categories. Blank lines and lines starting with # are skipped.
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int number = 0;
        int scale = 0;
        int control = 0;
        fields >> number >> scale >> control;
        int power[28];
        int categorised[28];
        for (int& v : power) fields >> v;
        for (int& v : categorised) fields >> v;
        nsSiren14::FrameCoefficients frame{};
        // The frame is found by the number read from the line, 60 bytes apart at 24000 bit/s.
        nsSiren14::DecodeCoefficients(bits.data() + number * 60, 480, noise, frame);
        EXPECT_EQ(scale, frame.scale) << "frame " << number;
        EXPECT_EQ(control, frame.control) << "frame " << number;
        for (int r = 0; r < 28; ++r) {
            EXPECT_EQ(power[r], frame.power[r]) << "frame " << number << " region " << r;
            // With a run-out at region 20, regions 0 to 19 must match the file and 20 to 27 must
            // be 7. A value of 28 means the bits lasted for every region.
            EXPECT_EQ(r < frame.runOutRegion ? categorised[r] : 7, frame.category[r]) << "frame " << number << " region " << r;
        }
        ranOut += frame.runOutRegion < 28;
        ++frames;
    }
    EXPECT_EQ(10, frames);
    EXPECT_EQ(6, ranOut) << "every frame but the four all-zero ones runs out";
}

TEST(Siren14Decode, NeedsOneWholeFrameAtASupportedRate) {
    std::vector<uint8_t> const bits = Load("chirp_24000.bit");
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlap);
    // The fill pattern and the two -1 values reveal any write: a refused call must leave the
    // output, the byte count and the sample count as they were.
    std::vector<int16_t> out(SIREN14_FRAME_SAMPLES, 0x5555);
    int32_t read = -1;
    int32_t samples = -1;
    // One byte short of the 60 that this rate needs.
    EXPECT_EQ(SIREN14_CANNOT_DECODE, siren14_decode(24000, bits.data(), 59, overlap, &read, out.data(), &samples));
    EXPECT_EQ(-1, read);
    EXPECT_EQ(-1, samples);
    EXPECT_EQ(std::vector<int16_t>(SIREN14_FRAME_SAMPLES, 0x5555), out);
    // A rate without a frame size of its own is refused the same way.
    EXPECT_EQ(SIREN14_CANNOT_DECODE, siren14_decode(16000, bits.data(), 60, overlap, &read, out.data(), &samples));
    EXPECT_EQ(SIREN14_CANNOT_DECODE, siren14_decode(24000, nullptr, 60, overlap, &read, out.data(), &samples));
    EXPECT_EQ(-1, read);

    // The same buffers are used again after the refusals, which must not keep a valid frame from
    // decoding.
    EXPECT_EQ(SIREN14_OK, siren14_decode(24000, bits.data(), 60, overlap, &read, out.data(), &samples));
    EXPECT_EQ(60, read);
    EXPECT_EQ(640, samples);
    // More input than a frame: still one frame read.
    EXPECT_EQ(SIREN14_OK, siren14_decode(48000, bits.data(), 600, overlap, &read, out.data(), &samples));
    EXPECT_EQ(120, read);
    EXPECT_EQ(SIREN14_OK, siren14_decode(32000, bits.data(), 80, overlap, &read, out.data(), &samples));
    EXPECT_EQ(80, read);
}

TEST(Siren14Decode, InitRestartsTheSharedNoiseGenerator) {
    std::vector<uint8_t> const bits = Load("noise_24000.bit");
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    int16_t out[SIREN14_FRAME_SAMPLES];
    int32_t read = 0;
    int32_t samples = 0;
    // Decoding a frame first moves the generator on, so that the check after siren14_init sees a
    // real restart. The category count further down proves that this frame does draw noise.
    siren14_decode(24000, bits.data(), 60, overlap, &read, out, &samples);
    siren14_init(overlap);
    EXPECT_EQ(65537u, siren14_noise_state());
    EXPECT_EQ(std::vector<int16_t>(SIREN14_OVERLAP_SAMPLES, 0), std::vector<int16_t>(overlap, overlap + 320));

    // One step per region of category 5, 6 or 7.
    nsSiren14::FrameCoefficients frame{};
    uint32_t noise = SIREN14_NOISE_SEED;
    nsSiren14::DecodeCoefficients(bits.data(), 480, noise, frame);
    uint32_t expected = 65537u;
    int filled = 0;
    for (int c : frame.category) {
        if (c >= 5) {
            // The multiplication wraps at 32 bits, as the generator itself does: one region takes
            // 65537 to 231607757.
            expected *= 69069u;
            ++filled;
        }
    }
    // Without a noise-filled region the comparison below would hold for a generator that never
    // moved.
    ASSERT_GT(filled, 0);
    EXPECT_EQ(expected, noise);
    // The full decoder starts from the seed set by siren14_init and must end where the separately
    // passed state ended, so both routes step equally often.
    siren14_decode(24000, bits.data(), 60, overlap, &read, out, &samples);
    EXPECT_EQ(expected, siren14_noise_state());
}

// Frame 1 of sat_24000 decodes to all-zero coefficients after a loud frame: what it sounds is the
// loud frame's windowed tail. A two-byte silent frame must sound the same.
TEST(Siren14Decode, SilentFrameSoundsOnlyThePreviousFramesTail) {
    std::vector<uint8_t> const bits = Load("sat_24000.bit");
    std::vector<int16_t> const expected = Samples(Load("sat_24000.pcm"));
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlap);
    int16_t out[SIREN14_FRAME_SAMPLES];
    int32_t read = 0;
    int32_t samples = 0;
    ASSERT_EQ(SIREN14_OK, siren14_decode_SSR(24000, bits.data(), 60, overlap, &read, out, &samples));
    EXPECT_EQ(60, read);
    uint8_t const silent[2] = {0, 0};
    ASSERT_EQ(SIREN14_OK, siren14_decode_SSR(24000, silent, 2, overlap, &read, out, &samples));
    EXPECT_EQ(2, read);
    EXPECT_EQ(640, samples);
    // Samples 640 to 1279 of the reference are frame 1, the one coded in full as zeros.
    EXPECT_EQ(std::vector<int16_t>(expected.begin() + 640, expected.begin() + 1280), std::vector<int16_t>(out, out + 640));
    // The tail fills the first 320 samples, the length of the overlap. This rules out that the
    // comparison above passed merely because both sides were silent.
    EXPECT_NE(std::vector<int16_t>(320, 0), std::vector<int16_t>(out, out + 320)) << "the loud frame's tail sounds";
    // Without the silent-frame rule two bytes are not a frame.
    EXPECT_EQ(SIREN14_CANNOT_DECODE, siren14_decode(24000, silent, 2, overlap, &read, out, &samples));
}

// signq has no noise-filled region, so a frame used as both mid and side gives left = 2 * mid
// (saturated) and right = 0.
TEST(Siren14Decode, MidSideStereoSumsAndDifferencesTheWindowedSignals) {
    std::vector<uint8_t> const bits = Load("signq_48000.bit");
    std::vector<int16_t> const mid = Samples(Load("signq_48000.pcm"));
    // Mid and side are two independent signals, so each needs its own overlap memory, carried
    // through all the frames.
    int16_t overlapM[SIREN14_OVERLAP_SAMPLES];
    int16_t overlapS[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlapM);
    siren14_init(overlapS);
    bool saturated = false;
    for (size_t f = 0; f * 120 < bits.size(); ++f) {
        int16_t left[640];
        int16_t right[640];
        int32_t readM = 0, readS = 0, outL = 0, outR = 0;
        uint8_t const* frame = bits.data() + f * 120;
        ASSERT_EQ(SIREN14_OK, siren14_MS_decode(48000, frame, 120, overlapM, &readM, left, &outL, 48000, frame, 120,
                                                overlapS, &readS, right, &outR));
        EXPECT_EQ(120, readM);
        EXPECT_EQ(640, outR);
        for (int i = 0; i < 640; ++i) {
            int const m = mid[f * 640 + i];
            // The doubled value is clipped to the 16-bit range: a mid sample of 20000 gives 40000
            // and must come out as 32767, not wrapped to a negative number.
            ASSERT_EQ(std::max(-32768, std::min(32767, 2 * m)), left[i]) << f << " " << i;
            ASSERT_EQ(0, right[i]);
            saturated = saturated || 2 * m > 32767 || 2 * m < -32768;
        }
    }
    int16_t left[640];
    int16_t right[640];
    int32_t readM = 0, readS = 0, outL = 0, outR = 0;
    // One byte missing from the second signal is enough to refuse the pair, although the first is
    // complete.
    EXPECT_EQ(SIREN14_CANNOT_DECODE, siren14_MS_decode(48000, bits.data(), 120, overlapM, &readM, left, &outL, 48000,
                                                       bits.data(), 119, overlapS, &readS, right, &outR));
}

// Arbitrary bits push power indices outside the standard deviation table and trees down any
// path: decoding must stay inside the frame and the tables (the address sanitizer watches).
TEST(Siren14Decode, ArbitraryBitsDecodeWithoutLeavingTheFrame) {
    // One overlap buffer serves all 18 decodes, so each frame also meets the tail of a frame with
    // other bits or another rate.
    int16_t overlap[SIREN14_OVERLAP_SAMPLES];
    siren14_init(overlap);
    for (uint8_t fill : {0x00, 0xFF, 0x55, 0xAA, 0x0F, 0xF0}) {
        for (int32_t rate : {24000, 32000, 48000}) {
            std::vector<uint8_t> const frame(static_cast<size_t>(rate / 400), fill);
            int16_t out[640];
            int32_t read = 0;
            int32_t samples = 0;
            EXPECT_EQ(SIREN14_OK, siren14_decode(rate, frame.data(), static_cast<int32_t>(frame.size()), overlap, &read,
                                                 out, &samples));
            // The bytes read depend on the rate alone, not on where the bits inside the frame
            // happened to end.
            EXPECT_EQ(rate / 400, read);
        }
    }
}

TEST(Siren14Version, WritesTheFiveFieldsEachClosedBySlash) {
    char text[SIREN14_VERSION_TEXT_SIZE];
    // Leaves no zero byte in the buffer, so the string built below ends only where siren14_version
    // puts its terminator.
    std::memset(text, 'x', sizeof text);
    siren14_version(text);
    std::string const version(text);
    EXPECT_EQ(0u, version.find("Siren14 Version 3.02 For Products/2009.4.9/"));
    EXPECT_NE(std::string::npos, version.find("/Zv-Sound/xxxx/"));
    EXPECT_EQ('/', version.back());
    EXPECT_LT(version.size(), sizeof text);
}

}  // namespace
