/*
 * Calls out whole kilometres to the goal with a chime and a timed animation. UpdateReady follows
 * the count quietly, UpdateKilo starts a call-out when the count drops, and Update takes it
 * through its loop and exit. They share m_active: while it is set, UpdateKilo leaves the count
 * alone.
 */
#include "race_console/clRemainKiloMeter.h"

#include "audio/SNDInterface.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

constexpr float FRAME_SECONDS = 0.016667f;
constexpr int SHOWN_SECONDS = 3;
constexpr int DISTANCE_CHIME = 35;

int WholeKilometres() {
    return SaturatedTruncate(static_cast<double>(OwnGoalDistance()) * 0.001);
}

}  // namespace

clRemainKiloMeter::clRemainKiloMeter() : m_anime(MakeAnime(ANIME_MILE, 2, 0, 0)) {
    m_anime->setPosition(0.0f, 20.0f);
    ApplyTable(*m_anime, REMAINING_MILE_REPLACE_TABLE);
    m_anime->loadSprite();
    PreloadAtlas(66);
    m_kilo = WholeKilometres();
}

clRemainKiloMeter::~clRemainKiloMeter() {
    m_anime->freeSprite();
}

void clRemainKiloMeter::UpdateReady() {
    m_kilo = WholeKilometres();
}

void clRemainKiloMeter::UpdateKilo(bool show) {
    int const cur = std::max(WholeKilometres(), 0);
    int const last = std::max(m_kilo, 0);
    // Keeping the old count during a call-out lets a kilometre passed meanwhile show up as a
    // difference afterwards. A count of 0 stays 0 here, so nothing more is called out.
    if (last == 0 || m_active) {
        m_kilo = last;
        return;
    }
    if (last == cur) {
        return;
    }
    if (last > cur && show) {
        clGame const* const game = clGame::getInstance();
        if (game == nullptr || !game->m_attract_replay) {
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(DISTANCE_CHIME));
        }
        // The number shown is the count before the drop: going from 12 to 11 means that the 12 km
        // point was just passed, so the digits are 1 and 2.
        m_anime->setAnime(4, last < 10 ? 740 : 620, 10, 1);
        SetDigit(*m_anime, DISTANCE_SINGLE_IMAGE, DISTANCE_DIGIT_UV, (last % 100) / 10);
        SetDigit(*m_anime, DISTANCE_PLURAL_IMAGE, DISTANCE_DIGIT_UV, last % 10);
        m_active = true;
    }
    m_kilo = cur;
}

void clRemainKiloMeter::SetAnime(int, int, int, int km) {
    m_kilo = km;
    m_active = true;
    m_seconds = 0;
}

void clRemainKiloMeter::Update() {
    if (m_active) {
        m_timer += FRAME_SECONDS;
        // UpdateKilo has already stored the lower count, so 9 here matches its limit of 10:
        // calling out 9 leaves 8, and calling out 10 leaves 9.
        bool const oneDigit = m_kilo < 9;
        if (m_anime->isBound()) {
            m_anime->setAnime(6, oneDigit ? 750 : 630, 60, 1);
        }
        if (m_seconds >= SHOWN_SECONDS) {
            m_anime->setAnime(4, oneDigit ? 810 : 690, 20, 1);
            m_active = false;
            m_seconds = 0;
        }
        // Sixty steps of 0.016667 add up to just over 1, which counts one second. The exit test
        // stands before this, so it sees the third second at the next Update.
        if (static_cast<int>(m_timer) != 0) {
            ++m_seconds;
            m_timer = 0.0f;
        }
    }
    m_anime->update();
}

void clRemainKiloMeter::Draw() {
    m_anime->draw();
}
