/*
 * Shows one of two break models it loads and owns itself, chosen by hit speed, while the base
 * class receives no break model name.
 */
#include "break_object/clBO_Telephone_Room.h"

#include "draw/clDrawObject.h"

clBO_Telephone_Room::clBO_Telephone_Room(stEditorObjectInfo const& info, clCSVObject const& csv)
    : clBO_BrokenModelObject(TYPE, info, csv, BREAK_MODEL_INDEX, LANDING_SOUND, nullptr),
      m_low(LoadBreakModel("bo_telephone_break_low")),
      m_high(LoadBreakModel("bo_telephone_break_high")) {}

clBO_Telephone_Room::~clBO_Telephone_Room() {
    m_high.reset();
    m_low.reset();
}

void clBO_Telephone_Room::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    flags |= FLAG_BROKEN_MODEL;
    PlaySound(IsFastHit() ? HIT_SOUND_FAST : HIT_SOUND_SLOW);
    SetBlowPower(carMatrix, hitVelocity);
}

clDrawObject* clBO_Telephone_Room::ShownModel() const {
    if (!IsHit()) return model();
    // A hit that is not fast shows the low model, so no hit falls back to the intact one.
    return IsFastHit() ? m_high.get() : m_low.get();
}
