/*
 * Passes nitro-mark calls on to the strip behind the handle. Live looks the strip up again for
 * each call instead of keeping a pointer, and without an effect manager or a found strip the call
 * does nothing.
 */
#include "effects/clNitroBlackMarkHandle.h"

#include "effects/clBlackMark.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clEffectManager.h"

clBlackMark* clNitroBlackMarkHandle::Live() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->GetBlackMarkManager().Find(*this) : nullptr;
}

void clNitroBlackMarkHandle::SetDrawFlag(bool draw) const {
    if (clBlackMark* const strip = Live()) strip->SetDrawFlag(draw);
}

void clNitroBlackMarkHandle::AddData(float level, clVector3f const& point, clMatrix44f const& matrix) const {
    if (clBlackMark* const strip = Live()) strip->AddData(level, point, matrix, BLACK_MARK_NITRO);
}
