/*
 * Runs the flight of an object that keeps its intact model; the derived kind's hit handling must
 * set it off, since Update does nothing for an unhit or expired object.
 */
#include "break_object/clBO_WholeObject.h"

#include "draw/clDrawObject.h"

clBO_WholeObject::clBO_WholeObject(int objectType, stEditorObjectInfo const& record, clCSVObject const& table,
                                   int landing)
    : clBO_Base(objectType, record, table) {
    landingSound = landing;
}

void clBO_WholeObject::Update() {
    if (!IsHit() || IsExpired()) return;
    BlowAction();
    FollowWorld(model());
}

void clBO_WholeObject::Draw() {
    if (IsLifeVisible() && model() != nullptr) model()->draw(true, true, true);
}
