#include "seq/util/menu/common/clPinInfoScroll.h"

#include "common/clSpriteAnime.h"
#include "system/clAppSystem.h"

#include <algorithm>

namespace {

constexpr float FADE_FRAMES = 60.0f;  // at 60 frames per second

}  // namespace

clPinInfoScroll::clPinInfoScroll() {
    m_anime->setAnime(ANIME, ANM_LOOP, 0, 0, 1);
    m_anime->setAnimeSkipFrame(false);
    m_anime->loadSprite();
}

clPinInfoScroll::~clPinInfoScroll() { m_anime->freeSprite(); }

void clPinInfoScroll::AppearFirst() { m_anime->setAnime(ANM_LOOP, 0, 0, 1); }

void clPinInfoScroll::Update() {
    if (m_alpha < OPAQUE) {
        // The step grows with the frame time so that the fade lasts one second at any frame rate.
        float const step = static_cast<float>(OPAQUE) / FADE_FRAMES * clAppSystem::CurrentFramePer();
        m_alpha = std::max(0, static_cast<int>(static_cast<float>(m_alpha) + step));
        m_alpha = std::min(m_alpha, OPAQUE);
    }
    m_anime->setColorTransform(256, 256, 256, m_alpha, 0, 0, 0, 0);
    m_anime->update();
}

void clPinInfoScroll::Draw() { m_anime->draw(); }
