#pragma once

#include "break_object/clBO_Base.h"

// The shape shared by the kinds blown away whole with their intact model (the triangle cone, the
// guide post, the guard pipe and San Francisco's street furniture): the flight while hit and not
// expired, and the intact model drawn by the blink rule.
class clBO_WholeObject : public clBO_Base {
public:
    clBO_WholeObject(int type, stEditorObjectInfo const& record, clCSVObject const& table, int landing);

    void Update() override;
    void Draw() override;
};
