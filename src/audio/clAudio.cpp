#include "audio/clAudio.h"

namespace nsAudio {

clAudio::clAudio() {
    sm_instance = this;
}

clAudio::~clAudio() = default;

}  // namespace nsAudio
