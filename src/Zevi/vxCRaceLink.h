#pragma once

#include "Zevi/vxEPlayState.h"

#include <cstdint>

namespace vx {

// What the race rules exchange with the linked cabinets: per linked cabinet the race state and
// goal times of the last packet accepted from it, and the same fields of the packet this cabinet
// sends next. The race link copies them out of and into its race packets once per step; the race
// rules read and write only here.
struct SRaceLinkRecord {
    static constexpr int GRID_SLOTS = 8;
    static constexpr float NO_TIME = 3.40282347e38f;  // a slot without a goal time

    int32_t eState = EPlayState_NONE;
    float fGoalTimeAry[GRID_SLOTS] = {NO_TIME, NO_TIME, NO_TIME, NO_TIME,
                                      NO_TIME, NO_TIME, NO_TIME, NO_TIME};
};

class CRaceLink {
public:
    static constexpr int MAX_LINKED = 3;

    // Linked cabinets of this race (0 outside Battle); clears every record.
    static void Init(int linked);
    static int GetLinkedNum() { return nLinked; }
    // The record of linked cabinet i (0 .. linked - 1); null outside.
    static SRaceLinkRecord* GetRecv(int i);
    static SRaceLinkRecord* GetSend() { return &Send; }

private:
    static int nLinked;
    static SRaceLinkRecord RecvAry[MAX_LINKED];
    static SRaceLinkRecord Send;
};

}  // namespace vx
