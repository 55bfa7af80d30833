/*
 * Checks the chunk parser, the WAV, AIFF and raw PCM codecs, the stream ring and the codec
 * registry by calling the core functions directly, without the mixer. Builders lay out file bytes,
 * an init call parses them into a CodecState area, and the PCM decode functions play from that
 * area whichever of the three formats filled it. Decode is handed no sample data of its own, so
 * the bytes or ring given to init must outlive the state. Output frames are 8 floats wide and
 * scaled by 1 / 32768, hence the indices in steps of 8. The registry is shared by the whole
 * process, so its test empties it before and after.
 */
#include "XarnTestUtil.h"

#include "xarnCore/codec/xarnCoreChunk.h"
#include "xarnCore/codec/xarnCoreCodec.h"
#include "xarnCore/codec/xarnCoreCodecPCM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using nsXarnTest::Bytes16;
using nsXarnTest::PcmHeader;

// ---- chunk parser ---------------------------------------------------------------------------

struct ChunkCase {
    char const* name;
    std::vector<uint8_t> bytes;
    // 1 reads the chunk size as little-endian, 0 as big-endian.
    int32_t endian;
    int32_t result;
    char const* id;  // expected identifier, or "" for 0
    uint32_t chunkSize;
    // Bytes the parser is expected to step over: 12 for a container (header and form type), 8 plus
    // the padded size for a whole chunk, and the full input length where the input is cut short.
    int32_t parsed;
};

// The size field and the number of data bytes are separate arguments so that a case can declare
// more than it holds. Size 18 is written as 12 00 00 00 in little-endian order and 00 00 00 12 in
// big-endian order (hex).
std::vector<uint8_t> Chunk(char const* id, uint32_t size, bool little, size_t dataBytes) {
    std::vector<uint8_t> bytes(id, id + 4);
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(little ? size >> (8 * i) : size >> (8 * (3 - i))));
    }
    bytes.resize(8 + dataBytes, 0);
    return bytes;
}

TEST(xarnCoreChunkParse, RecognisesChunksContainersAndTruncation) {
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> vrim = {'V', 'R', 'I', 'M', 0, 0, 0, 0x10, 'I', 'S', '1', '4', 0xAA};
    std::vector<uint8_t> shortForm = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I'};
    // A container reports size 4, its form type alone, instead of the declared 0x10, so a walker
    // lands on the first chunk inside; the 0xAA after VRIM's form type is therefore not counted.
    // An odd size is reported padded: 17 becomes 18, and 8 + 18 gives 26 bytes parsed. Padding
    // 0xFFFFFFFF would wrap a 32-bit size to 0 and make the chunk look empty, so that case expects
    // the unpadded size and the incomplete error.
    std::vector<ChunkCase> const cases = {
        {"six bytes", std::vector<uint8_t>(6, 'x'), 1, XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKSIZE, "xxxx", 0, 6},
        {"three bytes", std::vector<uint8_t>(3, 'x'), 1, XARNC_CHUNK_ERROR_UNRECOGNIZED_CHUNKID, "", 0, 3},
        {"RIFF container", riff, 1, XARNC_CHUNK_OK, "WAVE", 4, 12},
        {"VRIM container", vrim, 0, XARNC_CHUNK_OK, "IS14", 4, 12},
        {"container cut before its form type", shortForm, 0, XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK, "", 4, 10},
        {"odd size walked padded", Chunk("fmt ", 17, true, 18), 1, XARNC_CHUNK_OK, "fmt ", 18, 26},
        {"odd size without its pad byte", Chunk("fmt ", 17, true, 17), 1, XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK, "fmt ",
         18, 25},
        {"big-endian size", Chunk("COMM", 18, false, 18), 0, XARNC_CHUNK_OK, "COMM", 18, 26},
        {"size larger than the data", Chunk("data", 100, true, 20), 1, XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK, "data", 100,
         28},
        {"size that overflows when padded", Chunk("data", 0xFFFFFFFFu, true, 8), 1,
         XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK, "data", 0xFFFFFFFFu, 16},
    };
    for (ChunkCase const& c : cases) {
        // Each input lies in its own exactly sized buffer, so a read past it would be caught by
        // the address sanitizer.
        std::vector<uint8_t> const exact(c.bytes);
        // None of the three starting values is an expected result in the table, so a parse that
        // returns early without setting an output fails the comparison.
        uint32_t id = 1;
        uint32_t chunkSize = 1;
        int32_t parsed = -1;
        int32_t const result = xarnCoreChunkParse(exact.data(), static_cast<int32_t>(exact.size()), c.endian, &id,
                                                  &chunkSize, &parsed);
        // An empty id stands for the identifier 0; a non-empty one must have four characters,
        // since all four are read here.
        uint32_t const expectedId = *c.id ? XarnFourCC(c.id[0], c.id[1], c.id[2], c.id[3]) : 0;
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(expectedId, id) << c.name;
        EXPECT_EQ(c.chunkSize, chunkSize) << c.name;
        EXPECT_EQ(c.parsed, parsed) << c.name;
    }
}

// ---- PCM family: headers --------------------------------------------------------------------

struct CodecState {
    // One of the tests reads this area through a cast to XARN_CODEC_PCM_STATE, so it needs the
    // alignment as well as the size. It starts zeroed, and each case takes a new one so that
    // nothing carries over from an earlier init.
    alignas(16) uint8_t area[XARN_CODEC_STATE_SIZE] = {};
};

// A RIFF/WAVE file built chunk by chunk.
struct WavBuilder {
    std::vector<uint8_t> bytes;

    WavBuilder() {
        // The literal holds zero bytes, so it is copied by its length of 12 and not as a C string.
        // The RIFF size field stays 0 in every file built here, including those the tests expect
        // to be accepted.
        static char const head[] = "RIFF\0\0\0\0WAVE";
        bytes.assign(head, head + 12);
    }

    // A negative declaredSize writes the true data size; a value of 0 or more goes into the header
    // as given while the data stays as it is, which is how the tests make a chunk lie about its
    // length.
    WavBuilder& chunk(char const* id, std::vector<uint8_t> const& data, int32_t declaredSize = -1) {
        uint32_t const size = declaredSize < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(declaredSize);
        bytes.insert(bytes.end(), id, id + 4);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
        }
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Chunks start on even offsets, so odd data gets a pad byte that the size field does not
        // count. Ten bytes of data take 18 bytes in the file, eleven take 20.
        if (data.size() % 2 != 0) {
            bytes.push_back(0);
        }
        // Returning the builder lets calls be chained, even on a temporary: the trailing .bytes is
        // copied into the caller's vector before the temporary is destroyed at the end of the full
        // expression.
        return *this;
    }
    // Tag, channels, block align and bits are stored as their low byte alone, so arguments must
    // stay below 256. The rate gets all four bytes: 22050 is 0x5622 and is written as 22 56 00 00.
    // The byte rate at offset 8 is left 0.
    static std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits) {
        std::vector<uint8_t> d(16, 0);
        d[0] = static_cast<uint8_t>(tag);
        d[2] = static_cast<uint8_t>(channels);
        for (int i = 0; i < 4; ++i) {
            d[4 + i] = static_cast<uint8_t>(rate >> (8 * i));
        }
        d[12] = static_cast<uint8_t>(blockAlign);
        d[14] = static_cast<uint8_t>(bits);
        return d;
    }
    // Sixty bytes are the 36 fixed bytes of a smpl chunk plus one 24-byte loop record. The loop
    // count sits at 28, and the record's start and end fall at 36 + 8 and 36 + 12. There is room
    // for one record, whatever count is passed.
    static std::vector<uint8_t> Smpl(uint32_t loops, uint32_t start, uint32_t end) {
        std::vector<uint8_t> d(60, 0);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                d[at + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        };
        put(28, loops);
        put(44, start);
        put(48, end);
        return d;
    }
};

// Eight bytes, so 4 frames at a block align of 2. The loop cases are chosen against that length:
// an end of 4 still lies within the data, an end of 9 does not.
std::vector<uint8_t> const kFrames4Mono = {0x00, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40};  // 4096 .. 16384

// The file is copied into a buffer of exactly its size, so that a read past the end leaves the
// allocation. That copy is freed on return, so callers may look at the attributes and the state's
// fields but must not decode from the state; a test that decodes calls the init function itself
// with a file it keeps.
int32_t InitWav(std::vector<uint8_t> const& file, XARN_CODEC_INITIAL_ATTR& attr, CodecState& state) {
    std::vector<uint8_t> const exact(file);
    return xarnCoreCodecWAVInit(state.area, exact.data(), static_cast<uint32_t>(exact.size()), nullptr, 0, false,
                                &attr);
}

// The LIST chunk in front of the data and the smpl chunk behind it make the init walk the whole
// file: it has to step over a chunk it has no use for and must not stop once it has found the
// samples.
TEST(xarnCoreCodecWAV, TakesFormatDataAndLoopFromTheChunks) {
    WavBuilder wav;
    wav.chunk("fmt ", WavBuilder::Fmt(1, 1, 22050, 2, 16))
        .chunk("LIST", {'I', 'N', 'F', 'O'})
        .chunk("data", kFrames4Mono)
        .chunk("smpl", WavBuilder::Smpl(1, 1, 3));
    CodecState state;
    XARN_CODEC_INITIAL_ATTR attr{};
    ASSERT_EQ(XARNC_OK, InitWav(wav.bytes, attr, state));
    EXPECT_EQ(1u, attr.nNumChannels);
    EXPECT_EQ(22050u, attr.nSamplesPerSec);
    // The loop count is -1 for a sound with a loop and 0 for one without.
    EXPECT_EQ(-1, attr.nLoopCnt);
    // WAV init fills the same state type as the PCM codec, which is why the PCM decode functions
    // can play it. The loop end is kept as the smpl chunk gives it, here 3.
    XARN_CODEC_PCM_STATE const& s = *reinterpret_cast<XARN_CODEC_PCM_STATE const*>(state.area);
    EXPECT_EQ(1u, s.nLoopStart);
    EXPECT_EQ(3u, s.nLoopEnd);
}

// The positions cover the first frame, the middle and the end of the 4 frames. With start equal to
// end there is nothing to repeat, and a decoder that took it for a loop would wrap without ever
// advancing.
TEST(xarnCoreCodecWAV, ALoopEndingWhereItStartsIsASoundWithoutALoopPlayedOnceThrough) {
    for (uint32_t at : {0u, 2u, 4u}) {
        SCOPED_TRACE(at);
        WavBuilder wav;
        wav.chunk("fmt ", WavBuilder::Fmt(1, 1, 48000, 2, 16))
            .chunk("data", kFrames4Mono)
            .chunk("smpl", WavBuilder::Smpl(1, at, at));
        CodecState state;
        XARN_CODEC_INITIAL_ATTR attr{};
        // The decoder reads the file's frames where they lie, so the file outlives the decode.
        std::vector<uint8_t> const file(wav.bytes);
        ASSERT_EQ(XARNC_OK, xarnCoreCodecWAVInit(state.area, file.data(), static_cast<uint32_t>(file.size()), nullptr,
                                                 0, false, &attr));
        EXPECT_EQ(0, attr.nLoopCnt);
        // Filled with -1 so that the silence expected after the last frame must have been written
        // by the decoder. Six frames are asked for and 4 exist: index 24 is frame 3, the last one,
        // and index 32 is frame 4, the first past the end.
        std::vector<float> out(8 * 6, -1.0f);
        XARN_CODEC_RUNTIME_ATTR request{out.data(), 6};
        uint32_t flag = 0;
        EXPECT_EQ(4, xarnCoreCodecPCMDecodeLE(state.area, &request, &flag));
        EXPECT_EQ(XARN_DECODE_FINISHED, flag);
        EXPECT_FLOAT_EQ(4096.0f / 32768.0f, out[0]);
        EXPECT_FLOAT_EQ(16384.0f / 32768.0f, out[24]);
        EXPECT_FLOAT_EQ(0.0f, out[32]) << "nothing after the last frame";
    }
}

TEST(xarnCoreCodecWAV, RefusesMalformedHeadersWithoutReadingPastThem) {
    std::vector<uint8_t> const fmt = WavBuilder::Fmt(1, 1, 48000, 2, 16);
    struct Case {
        char const* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> notRiff = WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono).bytes;
    notRiff[0] = 'X';
    std::vector<uint8_t> noWave = WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono).bytes;
    noWave[8] = 'X';
    std::vector<uint8_t> truncated = WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono).bytes;
    // Drops 3 of the 8 sample bytes while the data chunk still declares 8.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> cutFmt = WavBuilder().chunk("fmt ", fmt).bytes;
    // The file is 12 + 8 + 16 = 36 bytes; cut to 30, it leaves 10 of the 16 bytes that the fmt
    // chunk declares.
    cutFmt.resize(cutFmt.size() - 6);
    // Fields that are not under test are kept consistent, so that a refusal comes from the named
    // fault. Nine channels, for example, come with block align 18 and 36 data bytes, which is two
    // whole frames, leaving the channel count as the one thing wrong.
    std::vector<Case> const cases = {
        {"not RIFF", notRiff},
        {"no WAVE form", noWave},
        {"format tag other than 1", WavBuilder().chunk("fmt ", WavBuilder::Fmt(3, 1, 48000, 4, 32)).chunk("data", kFrames4Mono).bytes},
        {"zero block align", WavBuilder().chunk("fmt ", WavBuilder::Fmt(1, 1, 48000, 0, 16)).chunk("data", kFrames4Mono).bytes},
        {"nine channels", WavBuilder().chunk("fmt ", WavBuilder::Fmt(1, 9, 48000, 18, 16)).chunk("data", std::vector<uint8_t>(36, 0)).bytes},
        {"8-bit samples", WavBuilder().chunk("fmt ", WavBuilder::Fmt(1, 1, 48000, 1, 8)).chunk("data", kFrames4Mono).bytes},
        {"fmt chunk too short", WavBuilder().chunk("fmt ", std::vector<uint8_t>(10, 1)).chunk("data", kFrames4Mono).bytes},
        {"fmt chunk cut off", cutFmt},
        {"no fmt chunk", WavBuilder().chunk("data", kFrames4Mono).bytes},
        {"data chunk claims more than the file", truncated},
        {"data chunk lying about its size", WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono, 4000).bytes},
        {"empty data", WavBuilder().chunk("fmt ", fmt).chunk("data", {}).bytes},
        {"loop past the data", WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono).chunk("smpl", WavBuilder::Smpl(1, 2, 9)).bytes},
        {"loop ending before it starts", WavBuilder().chunk("fmt ", fmt).chunk("data", kFrames4Mono).chunk("smpl", WavBuilder::Smpl(1, 3, 1)).bytes},
        {"three bytes", {'R', 'I', 'F'}},
    };
    for (Case const& c : cases) {
        CodecState state;
        XARN_CODEC_INITIAL_ATTR attr{};
        EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, InitWav(c.file, attr, state)) << c.name;
    }
}

TEST(xarnCoreCodecWAV, ABodyReplacesTheDataOfTheHeader) {
    // A header whose data chunk only announces the body that follows elsewhere.
    std::vector<uint8_t> const header =
        WavBuilder().chunk("fmt ", WavBuilder::Fmt(1, 2, 44100, 4, 16)).chunk("data", {}, 8).bytes;
    std::vector<uint8_t> const body = {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00};
    CodecState state;
    XARN_CODEC_INITIAL_ATTR attr{};
    // With a body given, the data chunk may announce 8 bytes it does not hold; without one, the
    // same kind of mismatch is refused in the malformed header test. The 8 body bytes at block
    // align 4 make 2 stereo frames.
    ASSERT_EQ(XARNC_OK, xarnCoreCodecWAVInit(state.area, header.data(), static_cast<uint32_t>(header.size()),
                                             body.data(), static_cast<uint32_t>(body.size()), false, &attr));
    EXPECT_EQ(2u, attr.nNumChannels);
    // Prefilled with -1, so the zeros checked below, in the unused channels and past the end, have
    // to come from the decoder.
    std::vector<float> out(8 * 4, -1.0f);
    XARN_CODEC_RUNTIME_ATTR request{out.data(), 4};
    uint32_t flag = 0;
    EXPECT_EQ(2, xarnCoreCodecPCMDecodeLE(state.area, &request, &flag));
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
    EXPECT_FLOAT_EQ(1.0f / 32768.0f, out[0]);
    EXPECT_FLOAT_EQ(2.0f / 32768.0f, out[1]);
    EXPECT_FLOAT_EQ(0.0f, out[2]);  // channels 2..7 of a stereo frame stay silent
    EXPECT_FLOAT_EQ(3.0f / 32768.0f, out[8]);
    EXPECT_FLOAT_EQ(0.0f, out[16]);  // past the end: zeros
}

// An AIFF file: FORM/AIFF, COMM, SSND with an offset word.
std::vector<uint8_t> Aiff(uint16_t channels, uint16_t bits, uint32_t ssndOffset, std::vector<uint8_t> const& sound,
                          int32_t ssndDeclared = -1, int32_t offsetWord = -1) {
    // The FORM size stays 0, also in the file that is expected to load.
    std::vector<uint8_t> f = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'F'};
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) {
            f.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    f.insert(f.end(), {'C', 'O', 'M', 'M'});
    be32(18);
    f.push_back(0);
    f.push_back(static_cast<uint8_t>(channels));
    // The frame count is 4 whatever the length of the sound. The file that gets played holds 4
    // sound bytes, which are 2 frames.
    be32(4);
    f.push_back(0);
    f.push_back(static_cast<uint8_t>(bits));
    // 22050 as an 80-bit extended value: exponent 16383 + 14, mantissa 22050 << 49.
    std::vector<uint8_t> const rate = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    // 0xAC44 is 22050 shifted left by one, which brings its leading bit to the top of the 64-bit
    // mantissa.
    f.insert(f.end(), rate.begin(), rate.end());
    f.insert(f.end(), {'S', 'S', 'N', 'D'});
    // The SSND size covers its two 4-byte words, the skipped bytes and the sound: with 4 bytes
    // skipped and 4 of sound it is 8 + 4 + 4 = 16. Passing ssndDeclared or offsetWord replaces
    // just that field, and the bytes that follow do not change.
    be32(ssndDeclared < 0 ? static_cast<uint32_t>(8 + ssndOffset + sound.size()) : static_cast<uint32_t>(ssndDeclared));
    be32(offsetWord < 0 ? ssndOffset : static_cast<uint32_t>(offsetWord));
    be32(0);
    f.insert(f.end(), ssndOffset, 0x7F);  // bytes the offset word skips: never played
    f.insert(f.end(), sound.begin(), sound.end());
    return f;
}

TEST(xarnCoreCodecAIFF, SkipsTheOffsetBytesAndDecodesBigEndianSamples) {
    // If the four 0x7F filler bytes were not skipped, they would decode as the two frames asked
    // for, 0x7F7F each, and the comparisons would fail. 0xFFFE is -2 as a signed 16-bit value, so
    // the sign is checked too.
    std::vector<uint8_t> const file = Aiff(1, 16, 4, {0x12, 0x34, 0xFF, 0xFE});
    CodecState state;
    XARN_CODEC_INITIAL_ATTR attr{};
    ASSERT_EQ(XARNC_OK, xarnCoreCodecAIFFInit(state.area, file.data(), static_cast<uint32_t>(file.size()), nullptr, 0,
                                              false, &attr));
    EXPECT_EQ(22050u, attr.nSamplesPerSec);
    EXPECT_EQ(0, attr.nLoopCnt);
    std::vector<float> out(8 * 2);
    XARN_CODEC_RUNTIME_ATTR request{out.data(), 2};
    uint32_t flag = 0;
    EXPECT_EQ(2, xarnCoreCodecPCMDecodeBE(state.area, &request, &flag));
    EXPECT_FLOAT_EQ(static_cast<float>(0x1234) / 32768.0f, out[0]);
    EXPECT_FLOAT_EQ(static_cast<float>(0x1234) / 32768.0f, out[7]);  // mono fills all 8 channels
    EXPECT_FLOAT_EQ(-2.0f / 32768.0f, out[8]);
}

TEST(xarnCoreCodecAIFF, RefusesBadFormsAndSoundChunks) {
    struct Case {
        char const* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> cut = Aiff(1, 16, 0, {1, 2, 3, 4});
    // The SSND chunk declares 8 + 4 = 12 bytes and 11 are left.
    cut.resize(cut.size() - 1);
    // An offset word of 3 points past the 2 sound bytes. A declared size of 4 cannot hold the two
    // words, which take 8. The nine-channel case carries 18 bytes, one whole 16-bit frame, so its
    // data length is not at fault.
    std::vector<Case> const cases = {
        {"offset past the sound", Aiff(1, 16, 0, {1, 2}, -1, 3)},
        {"SSND shorter than its two words", Aiff(1, 16, 0, {}, 4)},
        {"SSND claims more than the file", cut},
        {"12-bit samples", Aiff(1, 12, 0, {1, 2})},
        {"no channels", Aiff(0, 16, 0, {1, 2})},
        {"nine channels", Aiff(9, 16, 0, std::vector<uint8_t>(18, 0))},
    };
    for (Case const& c : cases) {
        CodecState state;
        XARN_CODEC_INITIAL_ATTR attr{};
        std::vector<uint8_t> const file = c.file;
        EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER,
                  xarnCoreCodecAIFFInit(state.area, file.data(), static_cast<uint32_t>(file.size()), nullptr, 0, false,
                                        &attr))
            << c.name;
    }
}

// ---- PCM decode -----------------------------------------------------------------------------

TEST(xarnCoreCodecPCM, ByteOrderFollowsTheCodec) {
    XARNC_CODEC_PCM_HEADER const header = PcmHeader(1, 48000, 1, 0, 0);
    // The same two bytes are 0x1234 when read high byte first and 0x3412 when read low byte first.
    // Init is identical in both passes, so the byte order comes from the decode function alone and
    // a codec must be paired with the right one.
    std::vector<uint8_t> const body = {0x12, 0x34};
    for (bool const big : {true, false}) {
        CodecState state;
        XARN_CODEC_INITIAL_ATTR attr{};
        ASSERT_EQ(XARNC_OK, xarnCoreCodecPCMInit(state.area, &header, sizeof header, body.data(), 2, false, &attr));
        float out[8];
        XARN_CODEC_RUNTIME_ATTR request{out, 1};
        uint32_t flag = 0;
        (big ? xarnCoreCodecPCMDecodeBE : xarnCoreCodecPCMDecodeLE)(state.area, &request, &flag);
        EXPECT_FLOAT_EQ(static_cast<float>(big ? 0x1234 : 0x3412) / 32768.0f, out[0]) << (big ? "PCM " : "PCML");
    }
}

TEST(xarnCoreCodecPCM, RefusesHeadersItCannotPlay) {
    // Sixteen bytes are 8 mono frames, which is what makes a loop of 5 frames from frame 4 end at
    // 9, one past the data.
    std::vector<uint8_t> const body(16, 0);
    struct Case {
        char const* name;
        XARNC_CODEC_PCM_HEADER header;
        uint32_t headerSize;
    };
    std::vector<Case> const cases = {
        {"short header", PcmHeader(1, 48000, 8, 0, 0), 19},
        {"no channels", PcmHeader(0, 48000, 8, 0, 0), 20},
        {"nine channels", PcmHeader(9, 48000, 8, 0, 0), 20},
        {"rate 0", PcmHeader(1, 0, 8, 0, 0), 20},
        {"loop past resident data", PcmHeader(1, 48000, 8, 4, 5), 20},
    };
    for (Case const& c : cases) {
        CodecState state;
        XARN_CODEC_INITIAL_ATTR attr{};
        EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER,
                  xarnCoreCodecPCMInit(state.area, &c.header, c.headerSize, body.data(), 16, false, &attr))
            << c.name;
    }
    CodecState state;
    XARN_CODEC_INITIAL_ATTR attr{};
    XARNC_CODEC_PCM_HEADER const header = PcmHeader(1, 48000, 8, 0, 0);
    // A stream writes into the buffer passed as the body, so a null one with size 0 leaves it
    // nowhere to put data and has to be refused at init.
    EXPECT_EQ(XARNC_ERROR_CODEC_INVALID_HEADER, xarnCoreCodecPCMInit(state.area, &header, 20, nullptr, 0, true, &attr))
        << "a stream without a ring";
    // The 20-byte header and 4 bytes of samples. With a null body, what follows the header in the
    // same buffer is the sound.
    std::vector<uint8_t> inline_data(24, 0);
    std::memcpy(inline_data.data(), &header, 20);
    EXPECT_EQ(XARNC_OK, xarnCoreCodecPCMInit(state.area, inline_data.data(), 24, nullptr, 0, false, &attr))
        << "resident data may follow the header";
}

// Decodes `need` frames of a mono PCML voice whose samples are 1, 2, 3, ... (as raw values).
struct RampVoice {
    CodecState state;
    // A member, so that the samples last as long as the state that init ties to them; a local
    // vector would be gone once the constructor returned.
    std::vector<uint8_t> body;

    // Frame i holds i + 1, so a decoded 0 can only be silence and a value tells which frame was
    // played. The init result is checked with EXPECT because gtest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    RampVoice(uint32_t frames, uint32_t loopStart, uint32_t loopLength) {
        std::vector<int16_t> samples(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            samples[i] = static_cast<int16_t>(i + 1);
        }
        body = Bytes16(samples, false);
        XARNC_CODEC_PCM_HEADER const header = PcmHeader(1, 48000, frames, loopStart, loopLength);
        XARN_CODEC_INITIAL_ATTR attr{};
        EXPECT_EQ(XARNC_OK, xarnCoreCodecPCMInit(state.area, &header, sizeof header, body.data(),
                                                 static_cast<uint32_t>(body.size()), false, &attr));
    }
    // Raw sample values of channel 0, and the flag.
    std::vector<int> Decode(int32_t need, uint32_t& flag, int32_t& delivered) {
        // The filler -9 lies outside the sample range and would come back as -294912, so a slot
        // the decoder left untouched cannot pass for silence.
        std::vector<float> out(8 * static_cast<size_t>(need), -9.0f);
        XARN_CODEC_RUNTIME_ATTR request{out.data(), need};
        flag = 0;
        delivered = xarnCoreCodecPCMDecodeLE(state.area, &request, &flag);
        std::vector<int> values;
        // Runs over all requested frames and not just the delivered ones, so that tests can see
        // what was put after the end.
        for (int32_t i = 0; i < need; ++i) {
            values.push_back(static_cast<int>(std::lround(out[8 * i] * 32768.0f)));
        }
        return values;
    }
};

TEST(xarnCoreCodecPCM, ResidentDataEndsWithZerosAndTheFinishedFlag) {
    // The first request stops inside the data and must not raise a flag. The second wants 4 frames
    // with 2 left: both are delivered, the rest is zeroed, and the end is reported in that same
    // call.
    RampVoice voice(5, 0, 0);
    uint32_t flag = 0;
    int32_t delivered = 0;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), voice.Decode(3, flag, delivered));
    EXPECT_EQ(0u, flag);
    EXPECT_EQ((std::vector<int>{4, 5, 0, 0}), voice.Decode(4, flag, delivered));
    EXPECT_EQ(2, delivered);
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
}

TEST(xarnCoreCodecPCM, LoopingDataWrapsInsideOneRequest) {
    // The loop ends at frame 2 + 3 = 5, so the sixth sample is never heard. Ten frames take 5 to
    // the loop end, 3 for a full repeat and 2 more: the reader wraps twice in one call, and all
    // ten count as delivered.
    RampVoice voice(6, 2, 3);  // plays 1 2 3 4 5, then loops 3 4 5
    uint32_t flag = 0;
    int32_t delivered = 0;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 3, 4, 5, 3, 4}), voice.Decode(10, flag, delivered));
    EXPECT_EQ(10, delivered);
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
}

// ---- stream ring ----------------------------------------------------------------------------

struct StreamVoice {
    CodecState state;
    std::vector<uint8_t> ring;

    // The ring is sized in mono 16-bit frames, 2 bytes each. The header's frame count is 0 here,
    // and a loop may end beyond the ring, since data passes through it piece by piece.
    StreamVoice(uint32_t ringFrames, uint32_t loopStart, uint32_t loopLength) : ring(ringFrames * 2, 0) {
        XARNC_CODEC_PCM_HEADER const header = PcmHeader(1, 48000, 0, loopStart, loopLength);
        XARN_CODEC_INITIAL_ATTR attr{};
        EXPECT_EQ(XARNC_OK, xarnCoreCodecPCMInit(state.area, &header, sizeof header, ring.data(),
                                                 static_cast<uint32_t>(ring.size()), true, &attr));
    }
    // Writes the values first, first + 1 and so on, and returns the bytes taken: 2 per frame, or 0
    // when the write is refused.
    uint32_t Add(int first, int count, uint32_t flag = 0) {
        std::vector<int16_t> samples;
        for (int i = 0; i < count; ++i) {
            samples.push_back(static_cast<int16_t>(first + i));
        }
        std::vector<uint8_t> const bytes = Bytes16(samples, false);
        return xarnCoreCodecPCMAddStreamData(state.area, bytes.data(), static_cast<uint32_t>(bytes.size()), flag);
    }
    uint32_t Writable() { return xarnCoreCodecPCMGetWritableStreamDataSize(state.area); }
    // Unlike the buffer in RampVoice, this one starts as zeros, so a 0 past the delivered count
    // does not prove that the decoder wrote it; tests check the delivered count as well.
    std::vector<int> Decode(int32_t need, uint32_t& flag, int32_t& delivered) {
        std::vector<float> out(8 * static_cast<size_t>(need));
        XARN_CODEC_RUNTIME_ATTR request{out.data(), need};
        flag = 0;
        delivered = xarnCoreCodecPCMDecodeLE(state.area, &request, &flag);
        std::vector<int> values;
        for (int32_t i = 0; i < need; ++i) {
            values.push_back(static_cast<int>(std::lround(out[8 * i] * 32768.0f)));
        }
        return values;
    }
};

TEST(xarnCoreCodecStream, PlaysWhatWasWrittenAndUnderrunsOneFrameShort) {
    StreamVoice stream(8, 0, 0);
    EXPECT_EQ(16u, stream.Writable());
    EXPECT_EQ(8u, stream.Add(1, 4));
    EXPECT_EQ(8u, stream.Writable());
    uint32_t flag = 0;
    int32_t delivered = 0;
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), stream.Decode(4, flag, delivered));  // exactly what was written
    EXPECT_EQ(4, delivered);
    EXPECT_EQ(0u, flag);
    EXPECT_EQ(16u, stream.Writable());
    EXPECT_EQ(6u, stream.Add(5, 3));
    // Three frames are waiting and 4 are asked for. A PCM stream gives such a request nothing
    // instead of a partial answer, and the flag stays 0 because running short is not the end of
    // the sound.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), stream.Decode(4, flag, delivered));  // one frame short
    EXPECT_EQ(0, delivered);
    EXPECT_EQ(0u, flag);
}

TEST(xarnCoreCodecStream, WrapsAroundTheRingAndRefusesWhatDoesNotFit) {
    StreamVoice stream(8, 0, 0);
    uint32_t flag = 0;
    int32_t delivered = 0;
    EXPECT_EQ(12u, stream.Add(1, 6));
    EXPECT_EQ(0u, stream.Add(100, 3));  // 6 bytes do not fit in the 4 left: nothing written
    // Five frames free 10 bytes on top of the 4 that were left, hence 14 writable. Frame value 6
    // is still unread and must survive the next write.
    stream.Decode(5, flag, delivered);
    EXPECT_EQ(14u, stream.Writable());
    // The writer stands at frame 6 of 8, so 2 frames go at the end of the ring and 5 at its start.
    // The ring is then completely full, and the 8-frame decode shows that full is not mistaken for
    // empty.
    EXPECT_EQ(14u, stream.Add(7, 7));  // crosses the ring's end
    EXPECT_EQ((std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13}), stream.Decode(8, flag, delivered));
}

TEST(xarnCoreCodecStream, LastDataEndsPlaybackAtTheLastWrittenFrame) {
    StreamVoice stream(8, 0, 0);
    EXPECT_EQ(6u, stream.Add(1, 3, XARN_STREAM_DATA_LAST));
    // The last-data flag closes the stream to further writes: nothing is writable although 5
    // frames of the ring are free, and the next Add is refused.
    EXPECT_EQ(0u, stream.Writable());
    EXPECT_EQ(0u, stream.Add(4, 1));
    uint32_t flag = 0;
    int32_t delivered = 0;
    // Asking for 5 with 3 present would be an underrun with no frames on an open stream. Once the
    // last data is marked, the remaining frames are delivered and the sound finishes.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 0}), stream.Decode(5, flag, delivered));
    EXPECT_EQ(3, delivered);
    EXPECT_EQ(XARN_DECODE_FINISHED, flag);
}

TEST(xarnCoreCodecStream, LoopingStreamWrapsReaderAndWriterAlike) {
    // A 6-frame sound looping over frames 2..5 through a 4-frame ring.
    StreamVoice stream(4, 2, 4);
    uint32_t flag = 0;
    int32_t delivered = 0;
    EXPECT_EQ(8u, stream.Add(1, 4));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), stream.Decode(3, flag, delivered));
    // Three frames are free and 2 are written, which brings the writer to the sound's end at frame
    // 2 + 4 = 6.
    EXPECT_EQ(4u, stream.Add(5, 2));  // writer reaches the loop end and wraps to frame 2
    // The reader stops exactly at the loop end, and the loop is reported in this call, before any
    // repeated frame has been delivered.
    EXPECT_EQ((std::vector<int>{4, 5, 6}), stream.Decode(3, flag, delivered));
    EXPECT_EQ(XARN_DECODE_LOOPED, flag);
    EXPECT_EQ(6u, stream.Add(3, 3));  // the loop again: frames 3, 4, 5 (values of the loop start)
    EXPECT_EQ((std::vector<int>{3, 4, 5}), stream.Decode(3, flag, delivered));
}

// ---- registry -------------------------------------------------------------------------------

TEST(xarnCoreCodecRegistry, HoldsEightCodecsAndAnswersZeroForUnknownCodes) {
    // The registry is process-wide, and the count to eight below holds only when it starts with
    // nothing but the defaults.
    xarnCoreCodecQuit();
    xarnCoreCodecRegisterDefault();
    EXPECT_TRUE(xarnCoreCodecIsRegistered(XARN_CODEC_AIFF));
    EXPECT_TRUE(xarnCoreCodecIsRegistered(XARN_CODEC_VAG));
    EXPECT_TRUE(xarnCoreCodecIsRegistered(XARN_CODEC_IS14));
    EXPECT_EQ(60u, xarnCoreCodecGetParamSize(XARN_CODEC_WAV));
    EXPECT_EQ(16u, xarnCoreCodecGetStatusSize(XARN_CODEC_PCM));
    EXPECT_EQ(nullptr, xarnCoreCodecGetStartFunc(XARN_CODEC_PCM));
    uint32_t const unknown = XarnFourCC('N', 'O', 'P', 'E');
    EXPECT_FALSE(xarnCoreCodecIsRegistered(unknown));
    EXPECT_EQ(nullptr, xarnCoreCodecGetDecodeFunc(unknown));
    EXPECT_EQ(0u, xarnCoreCodecGetParamSize(unknown));
    // One local entry is reused with a new ID for each registration. If the registry looked at
    // this variable later instead of keeping its own entries, the refused TST9 would be found by
    // the last check.
    XARN_CODEC_INFO info = g_xarnCoreCodecInfoPCM;
    for (char c = '0'; c < '2'; ++c) {  // six defaults and two more fill the registry
        info.nCodecID = XarnFourCC('T', 'S', 'T', c);
        EXPECT_EQ(info.nCodecID, xarnCoreCodecRegister(&info));
    }
    // With 6 defaults and 2 added the table is full, so a ninth codec gets 0 where a successful
    // call returns the codec's ID.
    info.nCodecID = XarnFourCC('T', 'S', 'T', '9');
    EXPECT_EQ(0u, xarnCoreCodecRegister(&info));
    EXPECT_FALSE(xarnCoreCodecIsRegistered(info.nCodecID));
    // Leaves no test codecs behind for whatever runs next in the same process.
    xarnCoreCodecQuit();
}

}  // namespace
