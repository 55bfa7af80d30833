/*
 * Owns the second model of an object that changes shape when hit, and uses ShownModel to decide
 * which one is moved and drawn. Update and Draw both go through that virtual call, so a subclass
 * changes both by overriding it once.
 */
#include "break_object/clBO_BrokenModelObject.h"

#include "draw/clDrawObject.h"
#include "draw/enCourseId.h"

#include <cstdio>

clBO_BrokenModelObject::clBO_BrokenModelObject(int objectType, stEditorObjectInfo const& record,
                                               clCSVObject const& table, int breakIndex, int landing,
                                               char const* breakModelName)
    : clBO_Base(objectType, record, table) {
    breakModelIndex = breakIndex;
    landingSound = landing;
    // A null name leaves the object without a break model, and Draw then shows nothing after a
    // fast hit.
    if (breakModelName != nullptr) m_break = LoadBreakModel(breakModelName);
}

// Defined here because unique_ptr needs the complete clDrawObject to delete it.
clBO_BrokenModelObject::~clBO_BrokenModelObject() = default;

std::unique_ptr<clDrawObject> clBO_BrokenModelObject::LoadBreakModel(char const* name) {
    char path[256];
    std::snprintf(path, sizeof path, "data/model/effect/break_object_after/%s.bin", name);
    return std::make_unique<clDrawObject>(path, false, true, false, COURSE_ID_NONE);
}

clDrawObject* clBO_BrokenModelObject::ShownModel() const {
    return IsFastHit() ? m_break.get() : model();
}

void clBO_BrokenModelObject::Update() {
    if (!IsHit() || IsExpired()) return;
    BlowAction();
    FollowWorld(ShownModel());
}

void clBO_BrokenModelObject::Draw() {
    if (!IsLifeVisible()) return;
    if (clDrawObject* const shown = ShownModel()) shown->draw(true, true, true);
}
