/*
 * Prepares a hidden animation with one of two backgrounds, which Play later switches to its
 * visible run. The background is fixed at construction; a later change of the selector does not
 * reach it.
 */
#include "attract_console/clAttractMovie2.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clAtractGame.h"

#include <algorithm>

int const clAttractMovie2::img_id[2] = {707, 360};

clAttractMovie2::clAttractMovie2() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : img_id) {
            images->load(id);
        }
    }
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 1, 1);
    int selector = 0;
    if (clAtractGame* const attract = clAtractGame::getInstance()) {
        // A state of 5 becomes 1 and -2 becomes 0, which keeps the index inside img_id.
        attract->m_state = std::clamp(attract->m_state, 0, 1);
        selector = attract->m_state;
    }
    m_anime->setImageReplace(BACKGROUND_PLACEHOLDER, img_id[selector]);
    m_anime->loadSprite();
}

clAttractMovie2::~clAttractMovie2() {
    m_anime->freeSprite();
}

void clAttractMovie2::Play() {
    m_anime->setAnime(ANM_HOLD, 0, PLAY_FRAMES, 1);
}

void clAttractMovie2::Update() {
    m_anime->update();
}

void clAttractMovie2::Draw() {
    m_anime->draw();
}
