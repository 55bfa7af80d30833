#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The bicycle (placement type 3). A fast hit breaks it; a slow hit knocks the whole bicycle over.
class clBO_Bicycle : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 3;
    static constexpr int BREAK_MODEL_INDEX = 34;
    static constexpr int LANDING_SOUND = 107;
    static constexpr int HIT_SOUND = 106;

    clBO_Bicycle(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
