/*
 * Shows the credits still needed as two digit images, refreshed from the counter on each update.
 * The animation stays hidden until the console starts a segment.
 */
#include "seq/util/menu/common/clCoin2D.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/common/CoinMath.h"

clCoin2D::clCoin2D() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    for (int d = 0; d < 10; ++d) {
        images->load(DIGIT_FIRST + d);
    }
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clCoin2D::~clCoin2D() { m_anime->freeSprite(); }

void clCoin2D::Update() {
    nsCoinMath::stCredit const now = nsCoinMath::Read(0);
    int const needed = nsCoinMath::Needed(now.credit, now.cost);
    m_anime->setImageReplace(UNITS, DIGIT_FIRST + nsCoinMath::Digit(needed, 1));
    // With 7 credits needed this place gets the image of 0, with 12 that of 1.
    m_anime->setImageReplace(TENS, DIGIT_FIRST + nsCoinMath::Digit(needed % 100, 10));
    m_anime->update();
}

void clCoin2D::Draw() { m_anime->draw(); }
