/*
 * Turns fixed-size Siren14 frames into 16-bit samples. A call is checked first; then the bits
 * become coefficients, an inverse DCT and a scale make samples of them, and a window joins these
 * to the previous frame through the caller's overlap array. Each channel therefore needs its own
 * overlap, cleared by siren14_init, and its frames in order. The noise state is shared by all
 * channels, so the order of decodes between channels can affect the output too.
 */
#include "xarnCore/codec/Siren14/siren14.h"

#include "xarnCore/codec/Siren14/siren14Coefficients.h"
#include "xarnCore/codec/Siren14/siren14Fixed.h"
#include "xarnCore/codec/Siren14/siren14Transform.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace nsSiren14;

// Shared by every channel; written by decodes on the mixer thread only.
uint32_t s_noise = SIREN14_NOISE_SEED;

constexpr int32_t kSilentFrameBytes = 2;

// Runs before anything is written, so a refused frame leaves the overlap and the outputs as they
// were.
bool CanDecode(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t const* overlap,
               int32_t const* bytesRead, int16_t const* output, int32_t const* samplesOut) {
    int32_t const frameBytes = siren14_frame_bytes(bitRate);
    return frameBytes > 0 && input && inputBytes >= frameBytes && overlap && bytesRead && output && samplesOut;
}

// Bits to the windowed output; a silent frame has only zero coefficients.
void Synthesise(int32_t bitRate, uint8_t const* input, bool silent, int16_t* overlap, int16_t* output) {
    // A silent frame keeps these zeros but still passes through the transform and window, so the
    // previous frame's tail fades out and the overlap is ready for the next frame.
    FrameCoefficients frame{};
    if (!silent) {
        // A frame covers 1/50 second: 48000 bit/s gives 960 bits, the 120 bytes of
        // siren14_frame_bytes.
        DecodeCoefficients(input, bitRate / 50, s_noise, frame);
    }
    int16_t y[kFrameSamples];
    InverseDct(frame.coefficient, y);
    ApplyScale(y, frame.scale);
    WindowOverlap(y, overlap, output);
}

int32_t Decode(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t* overlap, int32_t* bytesRead,
               int16_t* output, int32_t* samplesOut, bool allowSilent) {
    // The length is tested before the two bytes are read. A match consumes those 2 bytes instead
    // of a whole frame, so callers must advance by bytesRead.
    bool const silent = allowSilent && input && inputBytes >= kSilentFrameBytes && input[0] == 0 && input[1] == 0;
    // The silent branch leaves out the frame length check: with 2 bytes left at 48000 bit/s,
    // CanDecode would ask for 120.
    if (silent ? !(siren14_frame_bytes(bitRate) > 0 && overlap && bytesRead && output && samplesOut)
               : !CanDecode(bitRate, input, inputBytes, overlap, bytesRead, output, samplesOut)) {
        return SIREN14_CANNOT_DECODE;
    }
    Synthesise(bitRate, input, silent, overlap, output);
    *bytesRead = silent ? kSilentFrameBytes : siren14_frame_bytes(bitRate);
    *samplesOut = SIREN14_FRAME_SAMPLES;
    return SIREN14_OK;
}

void AppendField(std::string& text, char const* field, size_t limit) {
    text.append(field, std::min(std::strlen(field), limit));
    text += '/';
}

}  // namespace

// Gives 60, 80 or 120 bytes for the three supported rates; 0 marks any other rate as unsupported.
int32_t siren14_frame_bytes(int32_t bitRate) {
    return bitRate == 24000 || bitRate == 32000 || bitRate == 48000 ? bitRate / 400 : 0;
}

int32_t siren14_init_master() { return SIREN14_OK; }

// Call it before the channels start decoding: clearing one channel's overlap also restarts the
// noise sequence for the others. A null overlap restarts the noise alone.
int32_t siren14_init(int16_t* overlap) {
    if (overlap) {
        std::memset(overlap, 0, sizeof(int16_t) * SIREN14_OVERLAP_SAMPLES);
    }
    s_noise = SIREN14_NOISE_SEED;
    return SIREN14_OK;
}

int32_t siren14_decode(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t* overlap,
                       int32_t* bytesRead, int16_t* output, int32_t* samplesOut) {
    return Decode(bitRate, input, inputBytes, overlap, bytesRead, output, samplesOut, false);
}

int32_t siren14_decode_SSR(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t* overlap,
                           int32_t* bytesRead, int16_t* output, int32_t* samplesOut) {
    return Decode(bitRate, input, inputBytes, overlap, bytesRead, output, samplesOut, true);
}

int32_t siren14_MS_decode(int32_t bitRateM, uint8_t const* inputM, int32_t bytesM, int16_t* overlapM,
                          int32_t* readM, int16_t* outputL, int32_t* outL, int32_t bitRateS,
                          uint8_t const* inputS, int32_t bytesS, int16_t* overlapS, int32_t* readS,
                          int16_t* outputR, int32_t* outR) {
    // Both halves are checked before either is decoded; otherwise a bad side frame would leave the
    // mid overlap one frame ahead.
    if (!CanDecode(bitRateM, inputM, bytesM, overlapM, readM, outputL, outL)) {
        return SIREN14_CANNOT_DECODE;
    }
    if (!CanDecode(bitRateS, inputS, bytesS, overlapS, readS, outputR, outR)) {
        return SIREN14_CANNOT_DECODE;
    }
    int16_t mid[SIREN14_FRAME_SAMPLES];
    int16_t side[SIREN14_FRAME_SAMPLES];
    // Mid comes before side because both draw on the same noise state; swapping them could change
    // the samples.
    Synthesise(bitRateM, inputM, false, overlapM, mid);
    Synthesise(bitRateS, inputS, false, overlapS, side);
    for (int32_t i = 0; i < SIREN14_FRAME_SAMPLES; ++i) {
        // The sums are formed as int and then limited: mid 30000 and side 10000 give 40000, stored
        // as 32767 on the left, and 20000 on the right.
        outputL[i] = static_cast<int16_t>(Sat16(mid[i] + side[i]));
        outputR[i] = static_cast<int16_t>(Sat16(mid[i] - side[i]));
    }
    *readM = siren14_frame_bytes(bitRateM);
    *readS = siren14_frame_bytes(bitRateS);
    *outL = SIREN14_FRAME_SAMPLES;
    *outR = SIREN14_FRAME_SAMPLES;
    return SIREN14_OK;
}

// The caller's buffer must hold 67 bytes: 61 characters of text, five slashes and the terminating
// zero.
void siren14_version(char* text) {
    if (!text) {
        return;
    }
    std::string record;
    AppendField(record, "Siren14 Version 3.02 For Products", 63);
    AppendField(record, "2009.4.9", 31);
    AppendField(record, "xarnCore", 31);
    AppendField(record, "Zv-Sound", 63);
    AppendField(record, "xxxx", 50);
    std::memcpy(text, record.c_str(), record.size() + 1);
}

uint32_t siren14_noise_state() { return s_noise; }
