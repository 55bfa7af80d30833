#pragma once

#include <cstdint>
#include <vector>

// PlayStation ADPCM ("VAG ") data for the sample sounds and the tests.
namespace nsToolkit {

// Encodes 16-bit samples into 16-byte blocks of 28 samples (the last block padded with silence).
// Each block takes the filter and shift that bring its decoded samples closest to the input,
// tracking the decoder's own predictor. With endBlock an end block (flags 7) follows.
std::vector<uint8_t> EncodeVag(std::vector<int16_t> const& samples, bool endBlock);

// The 64-byte record the codec takes as header: "VAGp", the rate, the loop start and the loop
// length in samples (0 = no loop), little-endian.
std::vector<uint8_t> VagHeader(uint32_t rate, uint32_t loopStart, uint32_t loopLength);

}  // namespace nsToolkit
