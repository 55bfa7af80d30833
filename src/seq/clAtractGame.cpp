/*
 * Registers each newly built attract state as the singleton's instance.
 */
#include "seq/clAtractGame.h"

clAtractGame::clAtractGame(int32_t demoChoice) : m_demo_choice(demoChoice) {
    sm_instance = this;
}

clAtractGame::~clAtractGame() = default;
