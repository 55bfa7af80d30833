#include "audio/clAudioEnvSound.h"

namespace nsAudio {

clAudioEnvSound::clAudioEnvSound() {
    sm_instance = this;
}

clAudioEnvSound::~clAudioEnvSound() = default;

}  // namespace nsAudio
