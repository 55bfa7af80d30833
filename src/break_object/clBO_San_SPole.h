#pragma once

#include "break_object/clBO_SanStreetObject.h"

// San Francisco's street pole (placement type 26).
class clBO_San_SPole : public clBO_SanStreetObject {
public:
    static constexpr int TYPE = 26;

    clBO_San_SPole(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_SanStreetObject(TYPE, info, csv) {}
};
