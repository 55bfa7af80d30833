#pragma once

#include "xarnCore/codec/Siren14/siren14Tables.h"

#include <cstdint>

namespace nsSiren14 {

// What a frame's bits say before the inverse transform.
struct FrameCoefficients {
    int16_t coefficient[kFrameSamples];  // MLT coefficients after noise fill; 560..639 are 0
    int32_t scale;                       // -1..9: the transform output is shifted right by it
    int32_t control;                     // the categorisation control field
    int32_t power[kRegions];             // region power indices
    int32_t category[kRegions];          // categories as used: 7 from the run-out region on
    int32_t runOutRegion;                // the region in which the bits ran out, kRegions if none
};

// Reads one frame of frameBits bits (16-bit little-endian words, each from its most significant
// bit down) and decodes its MLT coefficients, stepping the noise generator once per region of
// category 5, 6 or 7. Never reads past frameBits / 8 bytes, whatever the bits say.
void DecodeCoefficients(uint8_t const* frame, int32_t frameBits, uint32_t& noise, FrameCoefficients& out);

}  // namespace nsSiren14
