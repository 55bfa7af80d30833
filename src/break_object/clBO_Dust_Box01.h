#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The first rubbish bin (placement type 10). Every hit spills rubbish; a fast hit also breaks the bin.
class clBO_Dust_Box01 : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 10;
    static constexpr int BREAK_MODEL_INDEX = 39;
    static constexpr int LANDING_SOUND = 85;
    static constexpr int HIT_SOUND = 84;
    static constexpr int DEBRIS_RUBBISH = 2;

    clBO_Dust_Box01(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
