/*
 * Runs one animation through three adjoining sections: entrance 0-34, loop 35-104, exit 105-119.
 * Nothing here moves on by itself; the owner watches isBound and calls AppearFirst and Decide.
 */
#include "seq/util/menu/rule/clGameRulePage2D.h"

#include "common/clSpriteAnime.h"

clGameRulePage2D::clGameRulePage2D(int const anime) {
    m_anime->setAnime(anime, ANM_HOLD, ENTRANCE_FIRST, ENTRANCE_FRAMES, 1);
    m_anime->loadSprite();
}

clGameRulePage2D::~clGameRulePage2D() {
    m_anime->freeSprite();
}

void clGameRulePage2D::AppearFirst() {
    m_anime->setAnime(ANM_LOOP, LOOP_FIRST, LOOP_FRAMES, 1);
}

void clGameRulePage2D::Decide() {
    m_anime->setAnime(ANM_HOLD, EXIT_FIRST, EXIT_FRAMES, 1);
}

void clGameRulePage2D::Update() {
    m_anime->update();
}

void clGameRulePage2D::Draw() {
    m_anime->draw();
}
