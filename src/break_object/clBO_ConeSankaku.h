#pragma once

#include "break_object/clBO_WholeObject.h"

// The triangular traffic cone (placement type 9), blown away whole. A slow hit lets it come to rest on its four sides only.
class clBO_ConeSankaku : public clBO_WholeObject {
public:
    static constexpr int TYPE = 9;
    static constexpr int LANDING_SOUND = 68;
    static constexpr int HIT_SOUND = 67;

    clBO_ConeSankaku(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
