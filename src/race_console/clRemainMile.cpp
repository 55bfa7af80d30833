/*
 * Runs a mile call-out that SetAnime starts and CancelAnime can break off. Update changes parts
 * when the current one is bound or when enough seconds are counted; a new SetAnime replaces a
 * call-out that is still showing.
 */
#include "race_console/clRemainMile.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

using namespace nsRaceConsole;

namespace {

constexpr float FRAME_SECONDS = 0.016667f;
constexpr int SHOWN_SECONDS = 3;

}  // namespace

clRemainMile::clRemainMile() : m_anime(MakeAnime(ANIME_MILE, 2, 0, 0)) {
    m_anime->setPosition(0.0f, 20.0f);
    ApplyTable(*m_anime, REMAINING_MILE_REPLACE_TABLE);
    m_anime->loadSprite();
    PreloadAtlas(66);
}

clRemainMile::~clRemainMile() {
    m_anime->freeSprite();
}

void clRemainMile::SetAnime(int mode, int start, int count, int miles) {
    // One mile or less has a cut of its own, so start and count are ignored there and frame 500
    // with a count of 10 is used.
    if (miles > 1) {
        m_anime->setAnime(mode, start, count, 1);
        SetDigit(*m_anime, DISTANCE_PLURAL_IMAGE, DISTANCE_DIGIT_UV, miles);
    } else {
        m_anime->setAnime(mode, 500, 10, 1);
        SetDigit(*m_anime, DISTANCE_SINGLE_IMAGE, DISTANCE_DIGIT_UV, miles);
    }
    m_miles = miles;
    m_active = true;
    m_seconds = 0;
}

void clRemainMile::CancelAnime() {
    m_active = false;
    m_anime->setAnime(2, 0, 1, 1);
    m_seconds = 0;
}

void clRemainMile::Update() {
    if (m_active) {
        m_timer += FRAME_SECONDS;
        // This must choose the same cut as SetAnime: 3 miles loop from 390 and exit from 450, 1
        // mile from 510 and 570.
        bool const plural = m_miles > 1;
        if (m_anime->isBound()) {
            m_anime->setAnime(6, plural ? 390 : 510, 60, 1);
        }
        if (m_seconds >= SHOWN_SECONDS) {
            m_anime->setAnime(4, plural ? 450 : 570, 20, 1);
            // Once this is cleared the isBound test above no longer runs, so the exit part is not
            // sent back into the loop.
            m_active = false;
        }
        if (static_cast<int>(m_timer) != 0) {
            ++m_seconds;
            m_timer = 0.0f;
        }
    }
    m_anime->update();
}

void clRemainMile::Draw() {
    m_anime->draw();
}
