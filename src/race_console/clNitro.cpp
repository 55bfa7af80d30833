/*
 * Plays a shot's state change in two steps: Change starts a short transition and raises
 * m_is_change, and Update swaps in the matching loop once that transition has run out. Both tables
 * are indexed by the same state.
 */
#include "race_console/clNitro.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudAnime.h"

#include <algorithm>

using namespace nsRaceConsole;

namespace {

struct stSegment {
    int start;
    int count;
};
// Per state: the transition Change plays, then the loop that follows it.
constexpr stSegment TRANSITION[clNitro::STATE_MAX + 1] = {{180, 30}, {480, 30}, {330, 30},
                                                          {270, 20}, {570, 30}, {420, 30}};
constexpr stSegment FOLLOW_UP[clNitro::STATE_MAX + 1] = {{210, 60}, {510, 60}, {360, 60},
                                                         {120, 60}, {60, 60},  {120, 60}};

}  // namespace

clNitro::clNitro(int x) {
    m_anime->setAnime(ANIME_NITRO_PART, 4, 0, 120, 1);
    ApplyTable(*m_anime, NITRO_PART_REPLACE_TABLE);
    m_anime->setPosition(static_cast<float>(x), 0.0f);
    m_anime->loadSprite();
}

clNitro::~clNitro() {
    m_anime->freeSprite();
}

// State 0, for example, plays 30 frames from 180 and then loops 60 frames from 210. A state
// outside 0 to STATE_MAX is held to the nearest end.
void clNitro::Change(int state) {
    m_state = std::clamp(state, 0, STATE_MAX);
    stSegment const& t = TRANSITION[m_state];
    m_anime->setAnime(4, t.start, t.count, 1);
    m_is_change = true;
}

void clNitro::Update() {
    m_state = std::clamp(m_state, 0, STATE_MAX);
    if (m_is_change && m_anime->isBound()) {
        // Cleared so the loop is set once; otherwise it would be set anew whenever the animation
        // reports its end.
        m_is_change = false;
        stSegment const& loop = FOLLOW_UP[m_state];
        m_anime->setAnime(6, loop.start, loop.count, 1);
    }
    m_anime->update();
}

void clNitro::Draw() {
    m_anime->draw();
}
