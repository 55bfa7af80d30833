#pragma once

#include "break_object/clBO_WholeObject.h"

// The guide post (placement type 15), blown away whole. A slow hit lets it come to rest on its four sides only.
class clBO_GuidePost : public clBO_WholeObject {
public:
    static constexpr int TYPE = 15;
    static constexpr int LANDING_SOUND = 70;
    static constexpr int HIT_SOUND = 69;

    clBO_GuidePost(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
};
