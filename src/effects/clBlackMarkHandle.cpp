/*
 * Looks the strip up again for each call instead of keeping a pointer, so a strip released in the
 * meantime gives null from Live and the call is dropped, not sent to freed memory.
 */
#include "effects/clBlackMarkHandle.h"

#include "effects/clBlackMark.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clEffectManager.h"

clBlackMark* clBlackMarkHandle::Live() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->GetBlackMarkManager().Find(*this) : nullptr;
}

void clBlackMarkHandle::SetDrawFlag(bool draw) const {
    if (clBlackMark* const strip = Live()) strip->SetDrawFlag(draw);
}

void clBlackMarkHandle::AddData(float level, clVector3f const& point, clMatrix44f const& matrix) const {
    if (clBlackMark* const strip = Live()) strip->AddData(level, point, matrix, BLACK_MARK_TYRE);
}
