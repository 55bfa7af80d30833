/*
 * Forwards a car's calls to its ribbon, looking the ribbon up again on every call so that no
 * pointer to a destroyed one is kept.
 */
#include "effects/clVaporHandle.h"

#include "effects/clEffectManager.h"
#include "effects/clVapor.h"
#include "effects/clVaporManager.h"

// Null without an effect manager or when Find no longer knows the handle; the callers test for it.
clVapor* clVaporHandle::Live() const {
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->GetVaporManager().Find(*this) : nullptr;
}

void clVaporHandle::SetDrawFlag(bool draw) const {
    if (clVapor* const ribbon = Live()) ribbon->SetDrawFlag(draw);
}

void clVaporHandle::AddData(float alpha, clMatrix44f const& frame, clMatrix44f const& secondFrame, int node,
                            clVector3f const& position, float sign, float angle, float baseAlpha) const {
    if (clVapor* const ribbon = Live()) ribbon->AddData(alpha, frame, secondFrame, node, position, sign, angle, baseAlpha);
}
