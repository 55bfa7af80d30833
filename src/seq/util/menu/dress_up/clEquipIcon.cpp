/*
 * Animates the label of one car display as it moves around a three-place carousel. The constructor
 * fixes the label by display, while m_state holds the position and selects the segment in the
 * tables below. AppearFirst and Change start a move and set a flag; Update waits for the segment
 * to end and then starts the idle loop if the widget stands at the selected position. Decide ends
 * this cycle with the exit segment.
 */
#include "seq/util/menu/dress_up/clEquipIcon.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"

#include <algorithm>

// Display 1 has the authored label, so its row equals LABEL_PLACEHOLDERS and replaces each picture
// with itself.
int const clEquipIcon::img_rep_eqp[DISPLAYS][3] = {
    {1266, 1267, 1569},
    {986, 987, 1235},
    {1161, 1162, 1288},
};

namespace {
constexpr int BACK_ONCE = ANM_HOLD | ANM_BACK;
constexpr int EMPTY_IMAGE = 1;
}  // namespace

clEquipIcon::stSegment const clEquipIcon::CONSTRUCTION[DISPLAYS] = {{400, 1, ANM_ONCE}, {0, 1, ANM_ONCE}, {370, 1, ANM_ONCE}};
clEquipIcon::stSegment const clEquipIcon::APPEAR[DISPLAYS] = {{400, 20, ANM_HOLD}, {30, 20, ANM_HOLD}, {370, 20, ANM_HOLD}};
// Each move between two positions has one stretch of frames, shared with BACKWARD and played in
// reverse here. Going from 0 to 1 plays the stretch at 170 backwards; going from 1 to 0 plays the
// same stretch forwards from BACKWARD[0].
clEquipIcon::stSegment const clEquipIcon::FORWARD[DISPLAYS] = {
    {250, 20, BACK_ONCE}, {170, 20, BACK_ONCE}, {330, 20, BACK_ONCE}};
clEquipIcon::stSegment const clEquipIcon::BACKWARD[DISPLAYS] = {{170, 20, ANM_HOLD}, {330, 20, ANM_HOLD}, {250, 20, ANM_HOLD}};
clEquipIcon::stSegment const clEquipIcon::DECIDE[DISPLAYS] = {{400, 20, BACK_ONCE}, {110, 30, ANM_HOLD}, {370, 20, BACK_ONCE}};
clEquipIcon::stSegment const clEquipIcon::IDLE = {50, 60, ANM_LOOP};

clEquipIcon::clEquipIcon(int const k) {
    int const display = std::clamp(k, 0, DISPLAYS - 1);
    // A widget starts at the position that has its display's number; from then on only the
    // position moves.
    m_state = display;
    if (k != SELECTED) {
        for (int const id : NEW_PLACEHOLDERS) {
            m_anime->setImageReplace(id, EMPTY_IMAGE);
        }
    }
    stSegment const& still = CONSTRUCTION[display];
    m_anime->setAnime(ANIME, still.mode, still.start, still.count, 1);
    m_anime->setImageReplace(DOT_PLACEHOLDER, &m_dummy_box);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : img_rep_eqp[0]) {
            images->load(id);
        }
    }
    for (int i = 0; i < 3; ++i) {
        m_anime->setImageReplace(LABEL_PLACEHOLDERS[i], img_rep_eqp[display][i]);
    }
    m_anime->loadSprite();
}

clEquipIcon::~clEquipIcon() {
    m_anime->freeSprite();
}

void clEquipIcon::Play(stSegment const& segment) {
    m_anime->setAnime(segment.mode, segment.start, segment.count, 1);
}

void clEquipIcon::AppearFirst() {
    if (m_state == SELECTED) {
        m_appear_pending = true;
    }
    Play(APPEAR[std::clamp(m_state, 0, DISPLAYS - 1)]);
}

// The wrap suits steps of one: 2 + 1 becomes 0 and 0 - 1 becomes 2. A larger step past an end also
// lands on the opposite end, with no remainder carried. With d = 0 no new segment starts, but the
// change flag is still set.
void clEquipIcon::Change(int const d) {
    m_is_change = true;
    int position = m_state + d;
    if (position < 0) {
        position = DISPLAYS - 1;
    } else if (position > DISPLAYS - 1) {
        position = 0;
    }
    m_state = position;
    if (d > 0) {
        Play(FORWARD[position]);
    } else if (d < 0) {
        Play(BACKWARD[position]);
    }
}

void clEquipIcon::Decide() {
    // Both flags are cleared so that Update does not start the idle loop over the exit.
    m_appear_pending = false;
    m_is_change = false;
    m_state = std::clamp(m_state, 0, DISPLAYS - 1);
    Play(DECIDE[m_state]);
}

void clEquipIcon::Update() {
    if ((m_appear_pending || m_is_change) && m_anime->isBound()) {
        // At the other positions nothing new is played and only the flags are cleared.
        if (m_state == SELECTED) {
            Play(IDLE);
        }
        m_appear_pending = false;
        m_is_change = false;
    }
    m_anime->update();
}

void clEquipIcon::Draw() {
    m_anime->draw();
}
