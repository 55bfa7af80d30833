#pragma once

#include <cstdint>

// Fixed-point decoder of ITU-T G.722.1 Annex C ("Siren14"): 32000 Hz, frames of 640 samples,
// 24000, 32000 or 48000 bit/s (60, 80 or 120 bytes per frame). One decoder serves one channel; the
// caller owns the channel's state, a 320-sample overlap memory. Regions without coded bits are
// filled from one noise generator shared by every channel of the process. Decoders run on the mixer
// thread only (the generator is not locked).

constexpr int32_t SIREN14_FRAME_SAMPLES = 640;
constexpr int32_t SIREN14_OVERLAP_SAMPLES = 320;
constexpr uint32_t SIREN14_NOISE_SEED = 65537;
constexpr int32_t SIREN14_OK = 0;
// Not enough input for one frame, a bit rate other than the three above, or a null pointer.
constexpr int32_t SIREN14_CANNOT_DECODE = 1;
// The text siren14_version writes is at most this long, terminating zero included.
constexpr int32_t SIREN14_VERSION_TEXT_SIZE = 64 + 32 + 32 + 64 + 51 + 1;

// Bytes of one frame at the bit rate, or 0 when the rate is not one of the three.
int32_t siren14_frame_bytes(int32_t bitRate);

int32_t siren14_init_master();
// Clears the channel's overlap memory and restarts the shared noise generator.
int32_t siren14_init(int16_t* overlap);

// Decodes one frame (read as 16-bit little-endian words) into 640 samples. Returns SIREN14_OK with
// bytesRead = bitRate / 400 and samplesOut = 640, or SIREN14_CANNOT_DECODE with nothing written.
int32_t siren14_decode(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t* overlap,
                       int32_t* bytesRead, int16_t* output, int32_t* samplesOut);

// As siren14_decode, except that a frame starting with two zero bytes is a 2-byte silent frame:
// its coefficients are all 0 and only the overlap memory sounds.
int32_t siren14_decode_SSR(int32_t bitRate, uint8_t const* input, int32_t inputBytes, int16_t* overlap,
                           int32_t* bytesRead, int16_t* output, int32_t* samplesOut);

// Joint stereo: decodes a mid and a side frame, each with its own overlap memory, and writes
// left = mid + side and right = mid - side (saturated). Returns the first failing frame's result.
int32_t siren14_MS_decode(int32_t bitRateM, uint8_t const* inputM, int32_t bytesM, int16_t* overlapM,
                          int32_t* readM, int16_t* outputL, int32_t* outL, int32_t bitRateS,
                          uint8_t const* inputS, int32_t bytesS, int16_t* overlapS, int32_t* readS,
                          int16_t* outputR, int32_t* outR);

// Writes the version record: version, date, maker, licence and title, each followed by "/", then
// a terminating zero (at most SIREN14_VERSION_TEXT_SIZE bytes).
void siren14_version(char* text);

// The shared noise generator's current value (for tests).
uint32_t siren14_noise_state();
