/*
 * Plays the operation guide's animation segment by segment: Start runs the entry, Change a
 * highlight and Decide the exit. Update turns a finished highlight into the idle loop, while the
 * step from entry to idle is left to the owner through CheckAnimeEnd and SetAnime.
 */
#include "seq/util/menu/common/clOperationManual.h"

#include "common/clSpriteAnime.h"

clOperationManual::clOperationManual() : m_anime(std::make_unique<clSpriteAnime>()) {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clOperationManual::~clOperationManual() { m_anime->freeSprite(); }

void clOperationManual::Start() { m_anime->setAnime(ANIME, ANM_HOLD, 0, ENTRY_FRAMES, 1); }

bool clOperationManual::CheckAnimeEnd() const { return m_anime->isBound(); }

void clOperationManual::Change(int const start) {
    m_is_change = true;
    m_anime->setAnime(ANM_HOLD, start, HIGHLIGHT_FRAMES, 1);
}

void clOperationManual::Decide() {
    // Drops a pending highlight; otherwise Update would replace the finished exit with the idle
    // loop.
    m_is_change = false;
    m_anime->setAnime(ANM_VANISH, EXIT_START, EXIT_FRAMES, 1);
}

void clOperationManual::SetAnime(int const mode, int const start, int const count) {
    m_anime->setAnime(mode, start, count, 1);
}

void clOperationManual::Update() {
    if (m_is_change && m_anime->isBound()) {
        m_anime->setAnime(ANM_LOOP, IDLE_START, IDLE_FRAMES, 1);
        m_is_change = false;
    }
    m_anime->update();
}

void clOperationManual::Draw() { m_anime->draw(); }
