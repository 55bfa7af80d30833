#pragma once

#include "break_object/clBO_SignObject.h"

// The first road sign (placement type 20).
class clBO_RoadWay_Sign01 : public clBO_SignObject {
public:
    static constexpr int TYPE = 20;
    static constexpr int BREAK_MODEL_INDEX = 46;

    clBO_RoadWay_Sign01(stEditorObjectInfo const& info, clCSVObject const& csv);
};
