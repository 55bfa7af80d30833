/*
 * Answers a hit with debris alone, then clears the hit flag once after the own car's lap count
 * reaches 2.
 */
#include "break_object/clBO_Shruddery.h"

#include "draw/clDrawObject.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

clBO_Shruddery::clBO_Shruddery(stEditorObjectInfo const& info, clCSVObject const& csv) : clBO_Base(TYPE, info, csv) {}

void clBO_Shruddery::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    RequestDebris(DEBRIS_LEAVES, carMatrix, hitVelocity);
}

void clBO_Shruddery::Update() {
    clLineManager const* const line = clLineManager::getInstance();
    clGame const* const game = clGame::getInstance();
    // m_reArmed keeps this a single step: without it FLAG_HIT would be cleared on each later
    // update, wiping out new hits too.
    if (line == nullptr || game == nullptr || m_reArmed) return;
    clLineManager::stPoint const* const own = line->GetPointData(game->OwnEntry());
    if (own->m_lap < 2) return;
    flags &= ~FLAG_HIT;
    m_reArmed = true;
}

void clBO_Shruddery::Draw() {
    if (model() != nullptr) model()->draw(true, true, true);
}
