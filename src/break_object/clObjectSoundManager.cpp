/*
 * Forwards sound requests to nsAudio without recording what plays, so the destructor silences its
 * objects by walking the whole id range, 67 to 107.
 */
#include "break_object/clObjectSoundManager.h"

namespace {

nsAudio::emOneshotType Shot(int id) { return static_cast<nsAudio::emOneshotType>(id); }

}  // namespace

clObjectSoundManager::clObjectSoundManager() { sm_instance = this; }

clObjectSoundManager::~clObjectSoundManager() {
    for (int id = FIRST_OBJECT_SOUND; id <= LAST_OBJECT_SOUND; ++id) Stop(Shot(id));
}

bool clObjectSoundManager::Play(nsAudio::emOneshotType sound, float volume, int pitchOffset) {
    nsAudio::SNDOneshotPlay(sound, volume, pitchOffset);
    return true;
}

void clObjectSoundManager::Stop(nsAudio::emOneshotType sound) { nsAudio::SNDOneshotStop(sound); }

// Covers ids 0 to 216, so it also stops one-shots that the destructor leaves playing.
void clObjectSoundManager::StopAll() {
    for (int id = 0; id < ONESHOT_COUNT; ++id) Stop(Shot(id));
}
