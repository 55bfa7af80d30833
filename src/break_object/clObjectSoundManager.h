#pragma once

#include "audio/SNDInterface.h"
#include "common/teSingleton.h"

// The one-shot sounds of the breakable roadside objects (hit, landing and break sounds). The
// object manager makes it when none exists and deletes it with itself. The race sequences stop the
// hydrant's water (one-shot 93) at time-up through the static Stop, which needs no instance, so
// that call works whether or not a race has objects. Main thread only.
class clObjectSoundManager : public teSingleton<clObjectSoundManager> {
public:
    static constexpr int ONESHOT_COUNT = 217;
    // The break sounds of the objects: what the manager's end silences.
    static constexpr int FIRST_OBJECT_SOUND = 67;
    static constexpr int LAST_OBJECT_SOUND = 107;

    clObjectSoundManager();
    // Stops the objects' own sounds still playing; the other one-shots (the race's) play on.
    ~clObjectSoundManager();
    clObjectSoundManager(clObjectSoundManager const&) = delete;
    clObjectSoundManager& operator=(clObjectSoundManager const&) = delete;

    bool Play(nsAudio::emOneshotType sound, float volume, int pitchOffset);
    static void Stop(nsAudio::emOneshotType sound);
    void StopAll();
    void Update() {}
};
