#include "seq/util/menu/car_select/clCarIconDot.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/car_select/clCarSelectTables.h"

using namespace nsCarSelect;

clCarIconDot::clCarIconDot() {
    m_state = FIRST_SLOT;
    m_anime->setAnime(ANIME_DOT_ROW, ANM_HOLD, 0, 30, 1);
    m_anime->loadSprite();
}

clCarIconDot::~clCarIconDot() { m_anime->freeSprite(); }

void clCarIconDot::Change(int const n) {
    if (n < 0 || n >= SLOT_COUNT) return;  // no step leads there
    if (n > m_state) {
        m_anime->setAnime(ANIME_DOT_ROW, ANM_HOLD, change_frame[n - 1], CHANGE_STEP_FRAMES, 1);
    } else if (m_state > 0) {
        // Backwards over the ten frames from the current slot's step back to the frame before it.
        m_anime->setAnime(ANIME_DOT_ROW, ANM_HOLD | ANM_BACK, change_frame[m_state - 1] - 1, CHANGE_BACK_FRAMES, 1);
    }
    // Slot 0 has no step leading into it: staying there plays nothing rather than reading before
    // the table.
    m_state = n;
}

void clCarIconDot::Update() { m_anime->update(); }

void clCarIconDot::Draw() { m_anime->draw(); }
