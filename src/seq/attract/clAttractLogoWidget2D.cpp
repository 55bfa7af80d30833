/*
 * Wraps one looping sprite animation for its owner to step and draw, with its sprites held from
 * construction to destruction.
 */
#include "seq/attract/clAttractLogoWidget2D.h"

#include "common/clSpriteAnime.h"

clAttractLogoWidget2D::clAttractLogoWidget2D(int anime, int imageFrom, int imageTo) {
    m_anime->setAnime(anime, ANM_LOOP, 0, 0, 1);
    if (imageFrom != NO_REPLACE) {
        m_anime->setImageReplace(imageFrom, imageTo);
    }
    // Loaded last, once any replacement picture has been set.
    m_anime->loadSprite();
}

clAttractLogoWidget2D::~clAttractLogoWidget2D() {
    m_anime->freeSprite();
}

void clAttractLogoWidget2D::Update() {
    m_anime->update();
}

void clAttractLogoWidget2D::Draw() {
    m_anime->draw();
}
