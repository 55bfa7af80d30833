/*
 * Switches the panel between two idle loops and a key press. Change plays the press for an added
 * digit, and Update then picks the idle loop from the current m_count. The fourth digit, for
 * example, plays the press from 270 and then loops from 150 instead of 30.
 */
#include "seq/util/menu/pin_operation/clPinPanel.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/pin_operation/clPinTables.h"

using namespace nsPinOperation;

namespace {

void IdleLoop(clSpriteAnime& anime, int const count) {
    anime.setAnime(ANIME_PANEL, ANM_LOOP, count < HINT_FROM ? 30 : 150, 120, 1);
}

}  // namespace

clPinPanel::clPinPanel() {
    m_anime->setAnime(ANIME_PANEL, ANM_HOLD, 0, 30, 1);
    m_anime->loadSprite();
}

clPinPanel::~clPinPanel() { m_anime->freeSprite(); }

void clPinPanel::AppearFirst() { IdleLoop(*m_anime, 0); }

void clPinPanel::Change(int const n) {
    if (n <= 0 || n > PIN_PLACES) {
        IdleLoop(*m_anime, 0);
        m_count = 0;
        return;
    }
    if (n > m_count) {
        m_is_change = true;
        // The same press animation serves every digit; which key was hit is not known here.
        m_anime->setAnime(ANIME_PANEL, ANM_HOLD, 270, 20, 1);
    } else if (n < m_count && n == HINT_FROM - 1) {
        IdleLoop(*m_anime, n);
    }
    m_count = n;
}

void clPinPanel::Update() {
    if (m_is_change && m_anime->isBound()) {
        IdleLoop(*m_anime, m_count);
        m_is_change = false;
    }
    m_anime->update();
}

void clPinPanel::Draw() { m_anime->draw(); }
