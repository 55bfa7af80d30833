#pragma once

#include <cstdint>
#include <vector>

// Containers of Siren14 frames ("IS14") for the sample sounds and the tests.
namespace nsToolkit {

struct stIS14Format {
    uint16_t nNumChannels = 1;
    uint32_t nSamplesPerSec = 32000;
    uint32_t nNumSamples = 0;     // per channel
    uint32_t nOffsetSamples = 0;
    uint16_t nBlockAlign = 60;    // bytes of one coded frame of all channels
    bool blLoop = false;          // writes a "loop" chunk
    uint32_t nLoopStart = 0;
    uint32_t nLoopEnd = 0;
};

// Packs per-channel streams of Siren14 frames (frameBytes each) into coded frames: frame k holds
// channel 0's frame k, then channel 1's, and so on. Stops at the shortest stream.
std::vector<uint8_t> PackIS14Frames(std::vector<std::vector<uint8_t>> const& channels, uint32_t frameBytes);

// A big-endian container: "VRIM"/"IS14", "sfmt", "loop" when looping, then "sdat" with the frames.
// With a loop the header up to the frames is 64 bytes, as a bank wave hands it over.
std::vector<uint8_t> WriteIS14(stIS14Format const& format, std::vector<uint8_t> const& frames);

}  // namespace nsToolkit
