#pragma once

#include "break_object/clBO_WholeObject.h"

// The guard pipe (placement type 14), blown away whole. A fast hit lets it tumble faster; a slow hit rests it on five faces with little tumbling.
class clBO_Guard_Pipe : public clBO_WholeObject {
public:
    static constexpr int TYPE = 14;
    static constexpr int LANDING_SOUND = 70;
    static constexpr int HIT_SOUND = 69;

    clBO_Guard_Pipe(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
