#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nsToolkit {

// The sample music: one short looping piece per piece number, each its own melody over its own
// bass note, in 16-bit stereo at SAMPLE_MUSIC_RATE.
constexpr int SAMPLE_MUSIC_PIECES = 12;
constexpr uint32_t SAMPLE_MUSIC_RATE = 22050;
constexpr uint32_t SAMPLE_MUSIC_FRAMES = SAMPLE_MUSIC_RATE * 3;
constexpr int SAMPLE_MUSIC_NOTES = 12;  // a quarter of a second each

// The interleaved samples (left, right) of a piece.
std::vector<int16_t> SampleMusicPiece(int piece);
// The melody note of a piece at a note index, as a frequency in Hz.
double SampleMusicNoteHz(int piece, int note);
// The music bank: tone n is piece n, streamed on output bus 1 as background music that follows
// the system pause, looping over the whole piece.
std::string WriteSampleMusicBank();

}  // namespace nsToolkit
