#pragma once

#include <cstdint>

namespace vx {

class CAreaProcessorJunction;
class CSlit;

enum EBranchState : int32_t {
    EBranchState_NONE = 0,
    EBranchState_Not = 1,      // before the decide line
    EBranchState_SelfCrs = 2,  // a car of this cabinet crossed it; waiting for the others
    EBranchState_WaitAll = 3,  // decided; waiting until every cabinet has decided
};

// Linked cabinets agree on a junction's branch through their race packets: the lateral position
// of the car furthest along, averaged over the cabinets, decides. All static.
class CBranch {
public:
    static constexpr float AUTO_REACH = 500000.0f;  // mm between decide line and goal

    static int32_t eState;
    static int32_t nBattleRandom;  // the branch seed
    static bool bAutoDecided;

    static void Init(int seed);
    // One step on a course with a junction processor: player is the player car's tracker,
    // ownPcb its cabinet, goalOdo the race's goal odometer (mm).
    static void Exec(CAreaProcessorJunction& junction, CSlit const& player, int ownPcb,
                     float goalOdo);
    static void End();
    static char const* Name_FromState(int32_t state);
};

}  // namespace vx
