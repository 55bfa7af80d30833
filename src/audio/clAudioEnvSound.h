#pragma once

#include "common/teSingleton.h"

namespace nsAudio {

// The environment sounds, updated every frame.
//
// Stand-in until the audio middleware exists: silent; counts its updates.
class clAudioEnvSound : public teSingleton<clAudioEnvSound> {
public:
    clAudioEnvSound();
    ~clAudioEnvSound();

    void Update() { ++m_updates; }
    int updates() const { return m_updates; }

private:
    int m_updates = 0;
};

}  // namespace nsAudio
