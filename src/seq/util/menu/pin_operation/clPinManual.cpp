/*
 * Plays one animation in sections: an opening from construction, an idle loop from AppearFirst, a
 * highlight for a newly typed digit and a closing from Decide. Change starts the highlight and
 * sets m_is_change; Update returns to the idle loop when the highlight has ended.
 */
#include "seq/util/menu/pin_operation/clPinManual.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/pin_operation/clPinTables.h"

using namespace nsPinOperation;

clPinManual::clPinManual() {
    m_anime->setAnime(ANIME_MANUAL, ANM_HOLD, 0, 80, 1);
    m_anime->loadSprite();
}

clPinManual::~clPinManual() { m_anime->freeSprite(); }

void clPinManual::AppearFirst() { m_anime->setAnime(ANIME_MANUAL, ANM_LOOP, 80, 60, 1); }

void clPinManual::Change(int const n) {
    if (n > m_count) {
        m_is_change = true;
        m_anime->setAnime(ANIME_MANUAL, ANM_HOLD, 140, 20, 1);
    }
    // Stored for a smaller count too, so that retyping an erased digit counts as growth again.
    m_count = n;
}

void clPinManual::Decide() {
    m_anime->setAnime(ANIME_MANUAL, ANM_HOLD, 160, 20, 1);
    // Left set, the flag would make Update replace the closing with the idle loop.
    m_is_change = false;
}

void clPinManual::Update() {
    if (m_is_change && m_anime->isBound()) {
        m_anime->setAnime(ANIME_MANUAL, ANM_LOOP, 80, 60, 1);
        m_is_change = false;
    }
    m_anime->update();
}

void clPinManual::Draw() { m_anime->draw(); }
