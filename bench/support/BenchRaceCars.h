#pragma once

#include "game/clGame.h"
#include "game/clLineManager.h"

// Puts a race entry on a straight around the player: racing as the given player kind, x scene
// units to the side and z metres ahead of the player (negative: behind), with its distance to the
// goal, course-line point and body pose to match. The player's own distance is read from the play
// record, so it is set first.
inline void PlaceBenchCar(clGame& game, int entry, int player, float x, float z) {
    game.m_entry[static_cast<std::size_t>(entry)].m_player = player;
    game.m_entry[static_cast<std::size_t>(entry)].m_racing = true;
    game.m_info_play.fDistance[entry] = game.m_info_play.fGoalDistance - z;
    clLineManager::stPoint point;
    point.m_pos[0] = x;
    point.m_pos[2] = -z;
    clLineManager::getInstance()->setPointData(entry, point);
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    disp.mBody[12] = x;
    disp.mBody[14] = -z;
    game.m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(entry), disp);
}
