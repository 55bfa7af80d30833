#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The cardboard box (placement type 8). A fast hit breaks it open; a slow hit knocks the whole box away.
class clBO_CardBoard : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 8;
    static constexpr int BREAK_MODEL_INDEX = 38;
    static constexpr int LANDING_SOUND = 102;
    static constexpr int HIT_SOUND = 101;

    clBO_CardBoard(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
