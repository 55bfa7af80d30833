#pragma once

#include "common/teSingleton.h"

namespace nsAudio {

// The sound system, serviced once per frame.
//
// Stand-in until the audio middleware exists: it plays nothing and counts its servicing.
class clAudio : public teSingleton<clAudio> {
public:
    clAudio();
    ~clAudio();

    void update() { ++m_updates; }
    int updates() const { return m_updates; }

private:
    int m_updates = 0;
};

}  // namespace nsAudio
