#pragma once

#include "audio/clAudioDataManage.h"

#include <cmath>
#include <string>

// What the sound step writes and what tests that play it need to know about it.
namespace nsDataGen {

// Bank ids the sample banks carry.
enum {
    SOUND_BANK_ONESHOT = 1,
    SOUND_BANK_ENVIRONMENT = 2,
    SOUND_BANK_LOOP = 15,
    SOUND_BANK_LOOP_REVERB = 16,
    SOUND_BANK_OTHER = 17,
    SOUND_BANK_ENGINE = 20,         // + engine set 0..5
    SOUND_BANK_ENGINE_REVERB = 30,  // + engine set 0..5
};

int const kSoundSampleRate = 22050;       // Hz, every wave of the sample banks
double const kSoundWordPeak = 0.5;        // peak of every spoken word, of full scale
double const kSoundEngineAmplitude = 0.25;  // amplitude of every engine layer's sine, of full scale
int const kSoundEnvironmentTones = 35;

// The frequency (Hz) of engine layer 0..7 of engine set 0..5 at its recorded engine speed: the
// speed times 0.06 Hz per rpm, times 1.3 to the power of a per-layer step, so that the eight layers
// stay apart in frequency at every engine speed.
inline int EngineLayerFrequency(int set, int layer) {
    // Muffler layers (4..7) take the lower steps, engine layers (0..3) the higher ones.
    int const step = layer >= 4 ? layer - 4 : layer + 4;
    int const row = layer % 4;
    nsAudio::engine_table const* const curve = layer >= 4 ? nsAudio::clAudioDataManage::GetMufflerDescPtr(set, row)
                                                          : nsAudio::clAudioDataManage::GetEngineDescPtr(set, row);
    return static_cast<int>(std::lround(0.06 * curve->pitchBase * std::pow(1.3, step)));
}

// The words a one-shot speaks.
std::string OneshotWords(int oneshot);

}  // namespace nsDataGen
