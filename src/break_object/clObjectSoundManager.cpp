#include "break_object/clObjectSoundManager.h"

void clObjectSoundManager::Stop(nsAudio::emOneshotType sound) {
    if (nsAudio::SNDOneshotIsPlaying(sound)) nsAudio::SNDOneshotStop(sound);
}
