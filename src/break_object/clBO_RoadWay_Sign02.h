#pragma once

#include "break_object/clBO_SignObject.h"

// The second road sign (placement type 21).
class clBO_RoadWay_Sign02 : public clBO_SignObject {
public:
    static constexpr int TYPE = 21;
    static constexpr int BREAK_MODEL_INDEX = 47;

    clBO_RoadWay_Sign02(stEditorObjectInfo const& info, clCSVObject const& csv);
};
