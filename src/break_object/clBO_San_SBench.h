#pragma once

#include "break_object/clBO_SanStreetObject.h"

// San Francisco's street bench (placement type 23).
class clBO_San_SBench : public clBO_SanStreetObject {
public:
    static constexpr int TYPE = 23;

    clBO_San_SBench(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_SanStreetObject(TYPE, info, csv) {}
};
