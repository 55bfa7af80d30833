#pragma once

#include "audio/SNDInterface.h"

// The sounds of the breakable roadside objects. The race stops the one that lasts beyond a race
// (the hydrant's water, one-shot 93) when the time runs out. Main thread (race fiber) only.
class clObjectSoundManager {
public:
    // Keys off the last voice of the object's one-shot when it still plays.
    static void Stop(nsAudio::emOneshotType sound);
};
