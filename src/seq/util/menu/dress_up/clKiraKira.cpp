/*
 * Loads the sparkle animation hidden, then only updates and draws whatever segment is set on it.
 */
#include "seq/util/menu/dress_up/clKiraKira.h"

#include "common/clSpriteAnime.h"

clKiraKira::clKiraKira() {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clKiraKira::~clKiraKira() {
    m_anime->freeSprite();
}

void clKiraKira::Update() {
    m_anime->update();
}

void clKiraKira::Draw() {
    m_anime->draw();
}
