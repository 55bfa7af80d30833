/*
 * Sets up one racer's picture, either looping over 30 frames or held on a single one, and draws it
 * through its own batch. The choice is made once, in the constructor.
 */
#include "seq/util/menu/racer_list/clRacerIcon.h"

#include "common/clSpriteAnime.h"

namespace {
constexpr int EMPTY_IMAGE = 1;
}

clRacerIcon::clRacerIcon(bool const loop) {
    if (loop) {
        m_anime->setAnime(ANIME, ANM_LOOP, 0, 30, 1);
    } else {
        // A range of one frame, so Update has nothing to advance to.
        m_anime->setAnime(ANIME, ANM_ONCE, STILL_FRAME, 1, 1);
    }
    m_anime->setImageReplace(SHADE_PLACEHOLDER, EMPTY_IMAGE);
    m_anime->setImageReplace(CAR_PLACEHOLDER, &m_dummy_box);
    m_anime->loadSprite();
    AttachOwnBatch();
}

clRacerIcon::~clRacerIcon() {
    m_anime->freeSprite();
}

void clRacerIcon::Update() {
    m_anime->update();
}

void clRacerIcon::Draw() {
    DrawOwnBatch(false);
}
