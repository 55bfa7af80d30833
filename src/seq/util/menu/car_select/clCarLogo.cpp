/*
 * Swaps name logos through two placeholders of one animation, an outgoing and an incoming one,
 * with m_state holding the slot whose logo is current.
 */
#include "seq/util/menu/car_select/clCarLogo.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/car_select/clCarSelectTables.h"

using namespace nsCarSelect;

clCarLogo::clCarLogo() {
    m_state = FIRST_SLOT;
    m_anime->setAnime(ANIME_LOGO, ANM_HOLD, 0, 31, 1);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : list_logo_id) {
            images->load(id);
        }
    }
    m_anime->loadSprite();
    m_anime->setImageReplace(LOGO_OUTGOING, list_logo_id[FIRST_SLOT]);
}

clCarLogo::~clCarLogo() { m_anime->freeSprite(); }

void clCarLogo::Change(int const n) {
    if (n < 0 || n >= SLOT_COUNT) return;  // no logo belongs to it
    // Must read m_state before it is overwritten: from slot 3 to slot 5, picture 737 leaves and
    // 800 arrives.
    m_anime->setImageReplace(LOGO_OUTGOING, list_logo_id[m_state]);
    m_state = n;
    m_anime->setAnime(ANIME_LOGO, ANM_HOLD, 90, 11, 1);
    m_anime->setImageReplace(LOGO_INCOMING, list_logo_id[n]);
}

void clCarLogo::Decide() {
    m_anime->setAnime(ANIME_LOGO, ANM_HOLD, 200, 20, 1);
    // After a Change the outgoing place still holds the previous slot's logo, so the current one
    // is put there for the closing segment.
    m_anime->setImageReplace(LOGO_OUTGOING, list_logo_id[m_state]);
}

void clCarLogo::Update() { m_anime->update(); }

void clCarLogo::Draw() { m_anime->draw(); }
