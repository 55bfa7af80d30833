#pragma once

#include "common/clMatrix44f.h"

// What the water sound needs of a spraying hydrant: its slot in the water sound's table and the
// place it is heard from.
class clWaterSoundSource {
public:
    virtual void SetSoundIndex(int index) = 0;
    virtual int GetSoundIndex() const = 0;
    virtual clMatrix44f GetListenerMatrix() const = 0;

protected:
    ~clWaterSoundSource() = default;
};
