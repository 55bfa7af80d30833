#pragma once

#include "break_object/clBO_SignObject.h"

// The bus stop sign (placement type 7).
class clBO_BusStopSign : public clBO_SignObject {
public:
    static constexpr int TYPE = 7;
    static constexpr int BREAK_MODEL_INDEX = 37;

    clBO_BusStopSign(stEditorObjectInfo const& info, clCSVObject const& csv);
};
