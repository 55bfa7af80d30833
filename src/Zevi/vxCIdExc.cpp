/*
 * Turns the list of present cabinets and the owner of each target slot into static tables linking
 * vehicle ids, grid slots and indices within each kind. Init empties the tables, counts and checks
 * the whole configuration, and only then fills them, first from the cabinets and then from the
 * target slots, with one running grid counter across both passes. The lookup and the printout read
 * the same tables up to their counts, so Init has to succeed before they have anything to report.
 */
#include "Zevi/vxCIdExc.h"

#include "Wraps/vxCSE.h"

#include <algorithm>
#include <iterator>

namespace vx {

CIdExc::SVIdInfo CIdExc::VIdInfoAry[VEHICLE_IDS];
int32_t CIdExc::nVIdMyCar = 0;
int32_t CIdExc::nGridMyCar = 0;
int32_t CIdExc::nLxRivalNum = 0;
int32_t CIdExc::nVIdLxRivalAry[MAX_LX_RIVAL];
int32_t CIdExc::nGridLxRivalAry[MAX_LX_RIVAL];
int32_t CIdExc::nPcbIdLxRivalAry[MAX_LX_RIVAL];
int32_t CIdExc::nTargetNum = 0;
int32_t CIdExc::nVIdTargetAry[MAX_TARGET];
int32_t CIdExc::nGridTargetAry[MAX_TARGET];
int32_t CIdExc::nConfigCurTargetAry[MAX_TARGET];
int32_t CIdExc::nLxTargetNum = 0;
int32_t CIdExc::nVIdLxTargetAry[MAX_TARGET];
int32_t CIdExc::nGridLxTargetAry[MAX_TARGET];
int32_t CIdExc::nConfigCurLxTargetAry[MAX_TARGET];
int32_t CIdExc::nPcbIdLxTargetAry[MAX_TARGET];
int32_t CIdExc::nLxTargetNum_PerPcbAry[CONFIG_PCBS];
int32_t CIdExc::nLxTargetNum_PerCurAry[MAX_LX_RIVAL];
char const* CIdExc::sError = nullptr;

// Zero is also a valid vehicle id, grid slot and index, so a cleared entry can't be told from a
// real one by its value. Readers have to go by the counts, or by EKind_None in VIdInfoAry.
void CIdExc::Clear() {
    std::fill(std::begin(VIdInfoAry), std::end(VIdInfoAry), SVIdInfo{EKind_None, 0});
    nVIdMyCar = 0;
    nGridMyCar = 0;
    nLxRivalNum = 0;
    nTargetNum = 0;
    nLxTargetNum = 0;
    std::fill(std::begin(nVIdLxRivalAry), std::end(nVIdLxRivalAry), 0);
    std::fill(std::begin(nGridLxRivalAry), std::end(nGridLxRivalAry), 0);
    std::fill(std::begin(nPcbIdLxRivalAry), std::end(nPcbIdLxRivalAry), 0);
    std::fill(std::begin(nVIdTargetAry), std::end(nVIdTargetAry), 0);
    std::fill(std::begin(nGridTargetAry), std::end(nGridTargetAry), 0);
    std::fill(std::begin(nConfigCurTargetAry), std::end(nConfigCurTargetAry), 0);
    std::fill(std::begin(nVIdLxTargetAry), std::end(nVIdLxTargetAry), 0);
    std::fill(std::begin(nGridLxTargetAry), std::end(nGridLxTargetAry), 0);
    std::fill(std::begin(nConfigCurLxTargetAry), std::end(nConfigCurLxTargetAry), 0);
    std::fill(std::begin(nPcbIdLxTargetAry), std::end(nPcbIdLxTargetAry), 0);
    std::fill(std::begin(nLxTargetNum_PerPcbAry), std::end(nLxTargetNum_PerPcbAry), 0);
    std::fill(std::begin(nLxTargetNum_PerCurAry), std::end(nLxTargetNum_PerCurAry), 0);
}

bool CIdExc::Init(SConfigFriend const& friends, SConfigTarget const& targets) {
    Clear();
    sError = nullptr;
    int const own = friends.nOwnPcbId;

    // Count first, so that no table is written past its room.
    int rivals = 0;
    int cabinets = 0;
    for (int p = 0; p < CONFIG_PCBS; ++p) {
        if (friends.bPresent[p] != 0) {
            ++cabinets;
            rivals += p == own ? 0 : 1;
        }
    }
    int ownTargets = 0;
    int lxTargets = 0;
    int perPcb[CONFIG_PCBS] = {};
    for (int t = 0; t < CONFIG_TARGET_SLOTS; ++t) {
        int const o = targets.nPcbId[t];
        // An owner outside 0..3 marks an empty slot. Skipping it here also keeps the perPcb index
        // in range.
        if (o < 0 || o >= CONFIG_PCBS) {
            continue;
        }
        if (o == own) {
            ++ownTargets;
        } else {
            ++lxTargets;
            ++perPcb[o];
        }
    }
    // Tested first because the counts depend on it: with own outside 0..3, four present cabinets
    // would all count as rivals and the message would blame the rival limit instead.
    if (own < 0 || own >= CONFIG_PCBS || friends.bPresent[own] == 0) {
        sError = "the own cabinet is not one of the present cabinets 0..3";
    } else if (rivals > MAX_LX_RIVAL) {
        sError = "more than 3 linked rivals";
    } else if (lxTargets > MAX_LX_TARGET) {
        sError = "more than 4 linked targets";
    } else if (*std::max_element(perPcb, perPcb + CONFIG_PCBS) > MAX_LX_TARGET_PER_PCB) {
        // The own cabinet's entry stays 0 here, since its targets are counted in ownTargets, so
        // this limit concerns other cabinets only.
        sError = "more than 3 linked targets of one cabinet";
    } else if (ownTargets > MAX_TARGET) {
        sError = "more than 7 targets";
    } else if (cabinets + ownTargets + lxTargets > GRID_SLOTS) {
        // The cabinet count includes the own car. Four cabinets with two own and two linked
        // targets make exactly 8 and pass; this test keeps the grid counter below within 0..7.
        sError = "more than 8 cars";
    }
    if (sError != nullptr) {
        MesPrint("CIdExc: %s \n", sError);
        return false;
    }
    // A differing friend count is only logged, as the tables are built from the presence flags and
    // never from nFriendNum.
    if (friends.nFriendNum != rivals) {
        MesPrint("CIdExc: friend count %d, linked rivals %d \n", friends.nFriendNum, rivals);
    }

    // Grid slots close the gaps that absent cabinets and empty target slots leave. With cabinets 0
    // and 2 present and own 2, rival 0 is vehicle 0 on grid 0, the own car is vehicle 2 on grid 1,
    // and the first used target slot gets grid 2.
    int grid = 0;
    for (int p = 0; p < CONFIG_PCBS; ++p) {
        if (friends.bPresent[p] == 0) {
            continue;
        }
        if (p == own) {
            VIdInfoAry[p] = {EKind_MyCar, 0};
            nVIdMyCar = p;
            nGridMyCar = grid;
        } else {
            int const r = nLxRivalNum++;
            VIdInfoAry[p] = {EKind_LxRival, r};
            nVIdLxRivalAry[r] = p;
            nGridLxRivalAry[r] = grid;
            nPcbIdLxRivalAry[r] = p;
        }
        ++grid;
    }
    for (int t = 0; t < CONFIG_TARGET_SLOTS; ++t) {
        int const o = targets.nPcbId[t];
        if (o < 0 || o >= CONFIG_PCBS) {
            continue;
        }
        // Unlike the grid, the vehicle id keeps the gaps: slot 3 is vehicle 7 even when slots 0 to
        // 2 are empty.
        int const vid = 4 + t;
        if (o == own) {
            int const i = nTargetNum++;
            VIdInfoAry[vid] = {EKind_Target, i};
            nVIdTargetAry[i] = vid;
            nGridTargetAry[i] = grid;
            nConfigCurTargetAry[i] = t;
        } else {
            int const j = nLxTargetNum++;
            VIdInfoAry[vid] = {EKind_LxTarget, j};
            nVIdLxTargetAry[j] = vid;
            nGridLxTargetAry[j] = grid;
            nConfigCurLxTargetAry[j] = t;
            nPcbIdLxTargetAry[j] = o;
            ++nLxTargetNum_PerPcbAry[o];
        }
        ++grid;
    }
    // Reorders the per-cabinet counts by rival index, so it must follow both loops. With own 0 and
    // cabinet 2 as the only rival, entry 0 takes the count of cabinet 2. Unused rivals get 0
    // explicitly, because their cleared pcb id would otherwise select cabinet 0.
    for (int k = 0; k < MAX_LX_RIVAL; ++k) {
        nLxTargetNum_PerCurAry[k] =
            k < nLxRivalNum ? nLxTargetNum_PerPcbAry[nPcbIdLxRivalAry[k]] : 0;
    }
    return true;
}

// A rival's own car matches directly, while a linked target is traced through its driving cabinet
// back to that cabinet's rival index. Init gives each car its own grid slot, so at most one entry
// can match.
int CIdExc::GetLxRivalOfGrid(int grid) {
    auto const rivalOfPcb = [](int pcb) {
        for (int i = 0; i < nLxRivalNum; ++i) {
            if (nPcbIdLxRivalAry[i] == pcb) {
                return i;
            }
        }
        return -1;
    };
    for (int i = 0; i < nLxRivalNum; ++i) {
        if (nGridLxRivalAry[i] == grid) {
            return i;
        }
    }
    for (int j = 0; j < nLxTargetNum; ++j) {
        if (nGridLxTargetAry[j] == grid) {
            return rivalOfPcb(nPcbIdLxTargetAry[j]);
        }
    }
    return -1;
}

void CIdExc::PrintGrid() {
    MesPrint("MyCar: vid %d grid %d \n", nVIdMyCar, nGridMyCar);
    for (int i = 0; i < nLxRivalNum; ++i) {
        MesPrint("LxRival[%d]: vid %d grid %d pcb %d \n", i, nVIdLxRivalAry[i], nGridLxRivalAry[i],
                 nPcbIdLxRivalAry[i]);
    }
    for (int i = 0; i < nTargetNum; ++i) {
        MesPrint("Target[%d]: vid %d grid %d slot %d \n", i, nVIdTargetAry[i], nGridTargetAry[i],
                 nConfigCurTargetAry[i]);
    }
    for (int i = 0; i < nLxTargetNum; ++i) {
        MesPrint("LxTarget[%d]: vid %d grid %d slot %d \n", i, nVIdLxTargetAry[i],
                 nGridLxTargetAry[i], nConfigCurLxTargetAry[i]);
    }
}

}  // namespace vx
