#pragma once

#include "break_object/clBO_SanStreetObject.h"

// San Francisco's street guard pipe (placement type 24).
class clBO_San_SGPipe : public clBO_SanStreetObject {
public:
    static constexpr int TYPE = 24;

    clBO_San_SGPipe(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_SanStreetObject(TYPE, info, csv) {}
};
