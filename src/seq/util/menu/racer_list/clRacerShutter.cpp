/*
 * Holds the shutter hidden until AppearFirst plays its 120 frames; Update advances it and Draw
 * sends its own batch.
 */
#include "seq/util/menu/racer_list/clRacerShutter.h"

#include "common/clSpriteAnime.h"

clRacerShutter::clRacerShutter() {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
    AttachOwnBatch();
}

clRacerShutter::~clRacerShutter() {
    m_anime->freeSprite();
}

void clRacerShutter::AppearFirst() {
    m_anime->setAnime(ANM_HOLD, 0, 120, 1);
}

void clRacerShutter::Update() {
    m_anime->update();
}

void clRacerShutter::Draw() {
    DrawOwnBatch(false);
}
