/*
 * Plays the panel's opening from construction and its closing from Decide, while Update advances
 * whichever section runs.
 */
#include "seq/util/menu/racer_list/clRacerTitle.h"

#include "common/clSpriteAnime.h"

clRacerTitle::clRacerTitle() {
    m_anime->setAnime(ANIME, ANM_HOLD, 0, 30, 1);
    m_anime->loadSprite();
    AttachOwnBatch();
}

clRacerTitle::~clRacerTitle() {
    m_anime->freeSprite();
}

void clRacerTitle::Decide() {
    m_anime->setAnime(ANM_HOLD, 100, 80, 1);
}

void clRacerTitle::Update() {
    m_anime->update();
}

void clRacerTitle::Draw() {
    DrawOwnBatch(false);
}
