#include "game/clGame.h"

clGame::clGame() {
    sm_instance = this;
}

clGame::~clGame() = default;

void clGame::ClearAll(int mode, int course) {
    m_mode = mode;
    m_course = course;
    m_battle = 0;
    m_participant.fill(false);
    ++m_clears;
}
