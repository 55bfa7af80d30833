#pragma once

#include "Zevi/vxEPlayState.h"

#include <cstdint>

namespace vx {

// What the race rules exchange with the linked cabinets: per linked cabinet the race state, goal
// times, branch agreement and own-car odometer of the last packet accepted from it, and the same
// fields of the packet this cabinet sends next. The race link copies them out of and into its race packets once per step; the race
// rules read and write only here.
// Odometer (mm) and lateral position (-1 at the left edge .. +1 at the right) of the car of each
// pcb 0..3 at a junction's decide line.
struct SRaceLinkBranch {
    float fOdoAry[4] = {};
    float fLatAry[4] = {};

    void Reset() { *this = SRaceLinkBranch{}; }
    void Accumulate(SRaceLinkBranch const& other);
    // Scales every value by 1/n; n of 0 or below changes nothing.
    void Divide(int n);
    // The pcb with the greatest odometer; the lower pcb on a tie.
    int GetPcbId_OfMaxOdo() const;
};

struct SRaceLinkRecord {
    static constexpr int GRID_SLOTS = 8;
    static constexpr float NO_TIME = 3.40282347e38f;  // a slot without a goal time

    int32_t eState = EPlayState_NONE;
    // The sender's own car: whether its record is valid yet, and its course odometer (mm).
    bool bSelfValid = false;
    float fSelfOdo = 0.0f;
    SRaceLinkBranch Branch;
    float fBranchOdo = 0.0f;       // mm, the junction's decide odometer
    int32_t eBranchState = 0;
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
