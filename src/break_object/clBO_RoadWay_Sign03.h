#pragma once

#include "break_object/clBO_SignObject.h"

// The third road sign (placement type 22).
class clBO_RoadWay_Sign03 : public clBO_SignObject {
public:
    static constexpr int TYPE = 22;
    static constexpr int BREAK_MODEL_INDEX = 48;

    clBO_RoadWay_Sign03(stEditorObjectInfo const& info, clCSVObject const& csv);
};
