/*
 * Synthesises short pieces of music from sine waves and packs them into a sound bank. A piece
 * number picks a root note and one of four melodies; the sample loop turns these into a decaying
 * melody voice over a steady bass, and the bank function stores each result as a looping
 * big-endian tone. Everything is computed from the piece number, so the output needs no input
 * files. Piece and note numbers must not be negative, as they index the melody table through a
 * remainder.
 */
#include "toolkit/SampleMusic.h"

#include "toolkit/SoundBankWriter.h"

#include <algorithm>
#include <cmath>

namespace nsToolkit {

namespace {

constexpr double PI = 3.14159265358979323846;

// Scale steps (semitones above the piece's root) of four melodies of twelve notes.
int const kMelody[4][SAMPLE_MUSIC_NOTES] = {
    {0, 4, 7, 12, 7, 4, 0, 4, 7, 12, 16, 12},
    {0, 7, 5, 4, 2, 4, 5, 7, 9, 7, 5, 4},
    {12, 11, 9, 7, 9, 11, 12, 16, 14, 12, 11, 7},
    {0, 3, 7, 10, 7, 3, 0, 3, 5, 7, 3, 0},
};

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Seven and twelve share no factor, so twelve successive pieces get twelve different roots from 55
// to 66: piece 0 has 55, piece 1 has 62, piece 2 has 57.
int RootOf(int piece) { return 55 + (piece * 7) % 12; }

}  // namespace

double SampleMusicNoteHz(int piece, int note) {
    return MidiHz(RootOf(piece) + kMelody[piece % 4][note % SAMPLE_MUSIC_NOTES]);
}

std::vector<int16_t> SampleMusicPiece(int piece) {
    // The division drops half a frame: 66150 / 12 gives 5512, and twelve notes cover 66144 frames.
    // The last six frames therefore get note index 12, which SampleMusicNoteHz wraps back to note
    // 0.
    uint32_t const noteFrames = SAMPLE_MUSIC_FRAMES / SAMPLE_MUSIC_NOTES;
    double const bassHz = MidiHz(RootOf(piece) - 24 + (piece / 4) * 2);
    std::vector<int16_t> samples(2 * SAMPLE_MUSIC_FRAMES);
    double phase = 0.0;
    for (uint32_t i = 0; i < SAMPLE_MUSIC_FRAMES; ++i) {
        int const note = static_cast<int>(i / noteFrames);
        double const t = static_cast<double>(i % noteFrames) / SAMPLE_MUSIC_RATE;
        double const envelope = std::min(1.0, t / 0.005) * std::exp(-t * 6.0);
        // The phase is summed frame by frame, so a change of note alters the pitch without a jump
        // in the wave.
        phase += 2.0 * PI * SampleMusicNoteHz(piece, note) / SAMPLE_MUSIC_RATE;
        double const melody = 0.35 * envelope * std::sin(phase);
        double const bass = 0.2 * std::sin(2.0 * PI * bassHz * i / SAMPLE_MUSIC_RATE);
        // The melody leans left on even notes and right on odd ones; the bass is in the middle.
        double const lean = note % 2 == 0 ? 0.8 : 0.5;
        // The peak is at most 0.35 * 0.8 + 0.2 = 0.48 of full scale, so the cast to 16 bits cannot
        // overflow.
        samples[2 * i] = static_cast<int16_t>(std::lround(32767.0 * (melody * lean + bass)));
        samples[2 * i + 1] = static_cast<int16_t>(std::lround(32767.0 * (melody * (1.3 - lean) + bass)));
    }
    return samples;
}

std::string WriteSampleMusicBank() {
    stZvbBank bank;
    bank.bankId = 1;
    for (int piece = 0; piece < SAMPLE_MUSIC_PIECES; ++piece) {
        stZvbTone tone;
        tone.fmt = PcmFormatRecord(2, SAMPLE_MUSIC_RATE);
        tone.wave = BigEndianPcm(SampleMusicPiece(piece));
        tone.loopStart = 0;
        // The loop is measured in bytes, not frames: 66150 frames of 4 bytes make 264600.
        tone.loopLength = static_cast<uint32_t>(tone.wave.size());
        tone.SetInt(ZVB_LINK_NO, -1);
        tone.SetFloat(ZVB_SP_DIST, 1.0f);
        tone.SetFloat(ZVB_LOW_PASS, 1.0f);
        tone.SetFloat(ZVB_HIGH_PASS, 1.0f);
        tone.SetFloat(ZVB_ADJUST_PITCH, 1.0f);
        tone.SetFloat(ZVB_FX_SEND_VOL, -90.0f);
        tone.SetInt(ZVB_OUT_BUS, 1);
        tone.SetInt(ZVB_PROB, 100);
        tone.SetInt(ZVB_PRIOR, 10);
        tone.SetInt(ZVB_FLAG, 3);  // follows the system pause; background music
        bank.tones.push_back(tone);
    }
    return WriteZvb(bank);
}

}  // namespace nsToolkit
