#pragma once

#include "game/car_interface/carConfigFriend.h"

#include <cstdint>

namespace vx {

// Vehicle ids 0..10 (0..3 the cars of cabinets 0..3, 4..10 target slots 0..6) and grid slots
// 0..7 of a race: cabinet cars take the first grid slots in pcb order, targets follow in slot
// order. All static; filled once per race.
class CIdExc {
public:
    static constexpr int VEHICLE_IDS = 11;
    static constexpr int GRID_SLOTS = 8;
    static constexpr int MAX_LX_RIVAL = 3;
    static constexpr int MAX_TARGET = 7;
    static constexpr int MAX_LX_TARGET = 4;
    static constexpr int MAX_LX_TARGET_PER_PCB = 3;  // a race packet carries three targets

    enum EKind : int32_t {
        EKind_None = 0,
        EKind_MyCar = 1,
        EKind_LxRival = 2,   // another cabinet's car
        EKind_Target = 3,    // a target this cabinet drives (or the CPU rival replacing it)
        EKind_LxTarget = 4,  // a target another cabinet drives
    };

    struct SVIdInfo {
        int32_t eKind;
        int32_t nIndex;  // index within its kind
    };

    static SVIdInfo VIdInfoAry[VEHICLE_IDS];
    static int32_t nVIdMyCar;
    static int32_t nGridMyCar;
    static int32_t nLxRivalNum;
    static int32_t nVIdLxRivalAry[MAX_LX_RIVAL];
    static int32_t nGridLxRivalAry[MAX_LX_RIVAL];
    static int32_t nPcbIdLxRivalAry[MAX_LX_RIVAL];
    static int32_t nTargetNum;
    static int32_t nVIdTargetAry[MAX_TARGET];
    static int32_t nGridTargetAry[MAX_TARGET];
    static int32_t nConfigCurTargetAry[MAX_TARGET];
    static int32_t nLxTargetNum;
    static int32_t nVIdLxTargetAry[MAX_TARGET];
    static int32_t nGridLxTargetAry[MAX_TARGET];
    static int32_t nConfigCurLxTargetAry[MAX_TARGET];
    static int32_t nPcbIdLxTargetAry[MAX_TARGET];  // the cabinet that drives each linked target
    static int32_t nLxTargetNum_PerPcbAry[CONFIG_PCBS];
    static int32_t nLxTargetNum_PerCurAry[MAX_LX_RIVAL];

    // Builds the tables. A configuration beyond the race's limits (the own pcb missing or not
    // 0..3, more than 3 linked rivals, 4 linked targets, 3 linked targets of one pcb, 7 own
    // targets or 8 cars in all) is refused: false, every table left empty, and GetError names
    // the limit.
    static bool Init(SConfigFriend const& friends, SConfigTarget const& targets);
    static char const* GetError() { return sError; }
    static void PrintGrid();
    // The linked rival (0 .. nLxRivalNum - 1) whose cabinet drives the car of a grid slot: its
    // own car or one of its targets; -1 for the slots this cabinet drives and empty ones.
    static int GetLxRivalOfGrid(int grid);

private:
    static void Clear();
    static char const* sError;
};

}  // namespace vx
