#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The barricade (placement type 13). Every hit shows the broken barricade with its broken shape.
class clBO_Fence01 : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 13;
    static constexpr int BREAK_MODEL_INDEX = 41;
    static constexpr int LANDING_SOUND = 75;
    static constexpr int HIT_SOUND = 74;

    clBO_Fence01(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    clDrawObject* ShownModel() const override;
};
