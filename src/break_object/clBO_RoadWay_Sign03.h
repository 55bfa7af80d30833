#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The third road sign (placement type 22). Every hit shows the broken sign; only a fast hit gives it the broken shape.
class clBO_RoadWay_Sign03 : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 22;
    static constexpr int BREAK_MODEL_INDEX = 48;
    static constexpr int LANDING_SOUND = 90;
    static constexpr int HIT_SOUND = 89;

    clBO_RoadWay_Sign03(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    clDrawObject* ShownModel() const override;
};
