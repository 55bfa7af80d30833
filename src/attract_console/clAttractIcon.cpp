/*
 * Sets up a hidden sprite animation with its own batch, holding its sprites from construction to
 * destruction.
 */
#include "attract_console/clAttractIcon.h"

#include "common/clSpriteAnime.h"

clAttractIcon::clAttractIcon() {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    AttachOwnBatch();
    m_anime->loadSprite();
}

clAttractIcon::~clAttractIcon() {
    m_anime->freeSprite();
}

void clAttractIcon::Update() {
    m_anime->update();
}

void clAttractIcon::Draw() {
    DrawOwnBatch(true);
}
