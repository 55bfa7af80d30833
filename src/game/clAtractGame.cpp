/*
 * Builds the shared attract state and registers it as the singleton instance.
 */
#include "game/clAtractGame.h"

clAtractGame::clAtractGame(int32_t camera) : m_demo_choice(camera) {
    sm_instance = this;
}

clAtractGame::~clAtractGame() = default;
