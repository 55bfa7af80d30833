/*
 * Gives the city scenery the own car's line record and the race-end state, with null or false when
 * the singleton behind them is missing.
 */
#include "effects/clMapObjectInterface.h"

#include "game/clGame.h"

clLineManager::stPoint const* clMapObjectInterface::OwnRecord() {
    clLineManager const* const line = clLineManager::getInstance();
    if (line == nullptr) {
        return nullptr;
    }
    clGame const* const game = clGame::getInstance();
    // Without a game, entry 0 is read.
    return line->GetPointData(game != nullptr ? game->m_own_pcb : 0);
}

bool clMapObjectInterface::RaceOver() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && (game->m_time_up || game->m_finish);
}
