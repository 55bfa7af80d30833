/*
 * Keeps the hint hidden until the fourth digit, then plays its opening and lets Update move on to
 * the loop. Change compares the new count with m_count, so that only crossing the threshold starts
 * or hides the hint; counts above it merely move it.
 */
#include "seq/util/menu/pin_operation/clPinMessage.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/pin_operation/clPinTables.h"

using namespace nsPinOperation;

clPinMessage::clPinMessage() {
    m_anime->setAnime(ANIME_HINT, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clPinMessage::~clPinMessage() { m_anime->freeSprite(); }

void clPinMessage::Change(int const n) {
    if (n <= 0 || n > PIN_PLACES) {
        m_loop_pending = false;
        // Count 0 does not hide the hint here: erasing digit by digit has already hidden it at 3.
        if (n == -1 || n > PIN_PLACES) {
            m_anime->setAnime(ANIME_HINT, ANM_HIDE, 0, 0, 1);
        }
        m_count = 0;
        return;
    }
    int const c = m_count;
    if (n > c) {
        if (n == HINT_FROM) {
            m_anime->setAnime(ANIME_HINT, ANM_LOOP, 0, 20, 1);
            m_loop_pending = true;
        } else if (n < HINT_FROM) {
            m_anime->setAnime(ANIME_HINT, ANM_HIDE, 0, 0, 1);
        }
    } else if (n < c && n == HINT_FROM - 1) {
        m_anime->setAnime(ANIME_HINT, ANM_HIDE, 0, 0, 1);
    }
    m_count = n;
    if (n >= HINT_FROM) {
        // The offset is relative to the fourth digit: n = 4 gives 0, n = 7 gives 420 - 240 = 180
        // pixels.
        m_anime->setPosition(PLACE_PITCH * static_cast<float>(n) - PLACE_PITCH * HINT_FROM, 0.0f);
    } else {
        // Below four digits the hint is hidden; a pending loop would bring it back.
        m_loop_pending = false;
    }
}

void clPinMessage::Decide() {
    m_anime->setAnime(ANIME_HINT, ANM_HIDE, 0, 0, 1);
    m_loop_pending = false;
}

void clPinMessage::Update() {
    if (m_loop_pending && m_anime->isBound()) {
        m_anime->setAnime(ANIME_HINT, ANM_LOOP, 20, 60, 1);
        m_loop_pending = false;
    }
    m_anime->update();
}

void clPinMessage::Draw() { m_anime->draw(); }
