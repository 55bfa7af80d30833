#pragma once

#include "toolkit/SoundBankWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nsMusicTest {

// A music bank of `pieces` looping stereo pieces of `frames` frames at 48000 Hz, each of a
// constant level (a quarter of full scale), on bus 1, following the system pause as background
// music. A looping piece is buffered no deeper than itself.
inline std::string ConstantMusicBank(int pieces, uint32_t frames) {
    nsToolkit::stZvbBank bank;
    for (int t = 0; t < pieces; ++t) {
        nsToolkit::stZvbTone tone;
        tone.fmt = nsToolkit::PcmFormatRecord(2, 48000);
        tone.wave = nsToolkit::BigEndianPcm(std::vector<int16_t>(2 * frames, 8192));
        tone.loopLength = static_cast<uint32_t>(tone.wave.size());
        tone.SetInt(nsToolkit::ZVB_LINK_NO, -1);
        tone.SetFloat(nsToolkit::ZVB_FX_SEND_VOL, -90.0f);
        tone.SetInt(nsToolkit::ZVB_OUT_BUS, 1);
        tone.SetInt(nsToolkit::ZVB_FLAG, 3);
        bank.tones.push_back(tone);
    }
    return nsToolkit::WriteZvb(bank);
}

}  // namespace nsMusicTest
