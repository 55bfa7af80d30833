#pragma once

#include <cstdint>

namespace vx {

// The race states of a player's race.
enum EPlayState : int32_t {
    EPlayState_NONE = 0,       // no race rules; never left
    EPlayState_CountDown = 1,  // cars held on the grid
    EPlayState_Run = 2,
    EPlayState_Retire = 3,     // kept driving backwards; final
    EPlayState_SlowDown = 4,   // rest time used up, the car rolls out
    EPlayState_StopWait = 5,   // stopped, waiting for the linked cabinets
    EPlayState_TimeUp = 6,     // final
    EPlayState_GoalWait = 7,   // crossed the goal, waiting for the others
    EPlayState_Goal = 8,       // final
    EPlayState_Defeat = 9,     // left at once for Goal
    EPlayState_Suspend = 10,
    EPlayState_TERMINAL = 11,
};

extern char const* const sStateNameAry[EPlayState_TERMINAL];

// The state's name; null outside 0..10.
char const* StateName(int32_t state);

}  // namespace vx
