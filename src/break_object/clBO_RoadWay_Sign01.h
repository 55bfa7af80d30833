#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The first road sign (placement type 20). Every hit shows the broken sign; only a fast hit gives it the broken shape.
class clBO_RoadWay_Sign01 : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 20;
    static constexpr int BREAK_MODEL_INDEX = 46;
    static constexpr int LANDING_SOUND = 90;
    static constexpr int HIT_SOUND = 89;

    clBO_RoadWay_Sign01(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    clDrawObject* ShownModel() const override;
};
