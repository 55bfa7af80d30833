#pragma once

#include "break_object/clBO_SanStreetObject.h"

// San Francisco's street guard rail (placement type 25).
class clBO_San_SGuard : public clBO_SanStreetObject {
public:
    static constexpr int TYPE = 25;

    clBO_San_SGuard(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_SanStreetObject(TYPE, info, csv) {}
};
