/*
 * Loops one animation from construction on; Draw fills the private manager and leaves drawing it
 * to the owner.
 */
#include "seq/util/menu/common/clCommonBG.h"

#include "common/clSpriteAnime.h"

clCommonBG::clCommonBG() {
    m_anime->setAnime(ANIME, ANM_LOOP, 0, 0, 1);
    m_anime->loadSprite();
    AttachOwnBatch();
}

clCommonBG::~clCommonBG() { m_anime->freeSprite(); }

void clCommonBG::Update() { m_anime->update(); }

void clCommonBG::Draw() { DrawOwnBatch(false); }
