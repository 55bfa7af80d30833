/*
 * Plays one icon's segments of an animation: Change starts a step, and once that step has ended
 * Update replaces it with the loop for the state reached. m_is_change carries the pending loop
 * from one to the other, and m_selected picks the loop and the confirmation segment.
 */
#include "seq/util/menu/car_select/clCarIcon.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/car_select/clCarSelectTables.h"

using namespace nsCarSelect;

clCarIcon::clCarIcon(int const slot) : m_selected(slot == FIRST_SLOT ? 1 : 0) {
    m_anime->setAnime(ANIME_ICON, ANM_HOLD, 0, 30, 1);
    m_anime->loadSprite();
}

clCarIcon::~clCarIcon() { m_anime->freeSprite(); }

// Leaves m_is_change alone and so asks for no loop; the manager's SetFirstLoop starts it.
void clCarIcon::AppearFirst() { m_anime->setAnime(ANIME_ICON, ANM_HOLD, 60, 15, 1); }

void clCarIcon::Change(int const selected) {
    m_is_change = true;
    if (selected == 1) {
        m_anime->setAnime(ANIME_ICON, ANM_HOLD, 60, 15, 1);
    } else if (selected == 0) {
        m_anime->setAnime(ANIME_ICON, ANM_HOLD, 195, 15, 1);
    }
    m_selected = selected;
}

void clCarIcon::Decide() {
    if (m_selected == 1) {
        m_anime->setAnime(ANIME_ICON, ANM_HOLD, 235, 40, 1);
    } else {
        m_anime->setAnime(ANIME_ICON, ANM_HOLD, 215, 10, 1);
    }
    // Like every widget's confirmation: no follow-up loop may replace the decide segment.
    m_is_change = false;
}

void clCarIcon::Update() {
    // Clearing the flag below keeps the loop from restarting on each later frame.
    if (m_is_change && m_anime->isBound()) {
        if (m_selected == 1) {
            m_anime->setAnime(ANIME_ICON, ANM_LOOP, 75, 120, 1);
        } else {
            m_anime->setAnime(ANIME_ICON, ANM_LOOP, 0, 60, 1);
        }
        m_is_change = false;
    }
    m_anime->update();
}

void clCarIcon::Draw() { m_anime->draw(); }
