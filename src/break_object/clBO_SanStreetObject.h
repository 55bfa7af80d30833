#pragma once

#include "break_object/clBO_WholeObject.h"

// What San Francisco's five pieces of street furniture share: blown away whole, a fast hit
// tumbles them three times as fast and sounds high, a slow hit sounds low.
class clBO_SanStreetObject : public clBO_WholeObject {
public:
    static constexpr int LANDING_SOUND = 96;
    static constexpr int HIT_SOUND_HIGH = 97;
    static constexpr int HIT_SOUND_LOW = 96;

    clBO_SanStreetObject(int type, stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
