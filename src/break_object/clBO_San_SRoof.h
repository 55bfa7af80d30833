#pragma once

#include "break_object/clBO_SanStreetObject.h"

// San Francisco's street shelter roof (placement type 27).
class clBO_San_SRoof : public clBO_SanStreetObject {
public:
    static constexpr int TYPE = 27;

    clBO_San_SRoof(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_SanStreetObject(TYPE, info, csv) {}
};
