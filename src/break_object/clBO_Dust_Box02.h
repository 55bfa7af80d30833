#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The second rubbish bin (placement type 11). A fast hit spills rubbish and breaks the bin; a slow hit knocks it over whole.
class clBO_Dust_Box02 : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 11;
    static constexpr int BREAK_MODEL_INDEX = 40;
    static constexpr int LANDING_SOUND = 88;
    static constexpr int HIT_SOUND_FAST = 87;
    static constexpr int HIT_SOUND_SLOW = 86;
    static constexpr int DEBRIS_RUBBISH = 2;

    clBO_Dust_Box02(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
