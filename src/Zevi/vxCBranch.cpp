/*
 * Settles which way a junction branches so that linked cabinets agree. Exec runs one step of a
 * state machine and publishes the state: Not until a car passes the decision point, SelfCrs while
 * other cabinets are still in Not, WaitAll once the branch is decided from the summed records,
 * then Not again. Close to the goal the seed decides at once instead. Init has to set the seed
 * first, and the state is static, so it is shared by all callers.
 */
#include "Zevi/vxCBranch.h"

#include "Zevi/Area/vxCAreaProcessorJunction.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxCSlit.h"

#include <cmath>

namespace vx {

int32_t CBranch::eState = EBranchState_NONE;
int32_t CBranch::nBattleRandom = 0;
bool CBranch::bAutoDecided = false;

namespace {

bool AnyLinkedIn(int32_t state) {
    for (int i = 0; i < CRaceLink::GetLinkedNum(); ++i) {
        if (CRaceLink::GetRecv(i)->eBranchState == state) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CBranch::Init(int seed) {
    eState = EBranchState_Not;
    nBattleRandom = seed;
    bAutoDecided = false;
}

void CBranch::Exec(CAreaProcessorJunction& junction, CSlit const& player, int ownPcb,
                   float goalOdo) {
    SRaceLinkRecord* send = CRaceLink::GetSend();
    float const decide = junction.GetDecideOdo(player.AreaInfo, player.fSigmaAZMax);

    SRaceLinkBranch record;
    if (ownPcb >= 0 && ownPcb < 4) {
        record.fOdoAry[ownPcb] = player.fOdo;
        float const width = player.fPXRight - player.fPXLeft;
        // Maps fPXLeft to -1 and fPXRight to 1: three quarters of the way across gives 0.5, and no
        // width gives 0.
        record.fLatAry[ownPcb] =
            width > 0.0f ? (player.fPX - player.fPXLeft) / width * 2.0f - 1.0f : 0.0f;
    }
    for (int k = 0; k < CRaceLink::GetLinkedNum() && k < CIdExc::nLxRivalNum; ++k) {
        int const pcb = CIdExc::nPcbIdLxRivalAry[k];
        SRaceLinkRecord const* recv = CRaceLink::GetRecv(k);
        if (pcb >= 0 && pcb < 4 && recv->bSelfValid) {
            record.fOdoAry[pcb] = recv->fSelfOdo;
        }
    }

    if (std::fabs(goalOdo - decide) < AUTO_REACH) {
        // Too close to the goal to wait for the others: the seed decides on every cabinet alike.
        bAutoDecided = true;
        junction.DecideBranch((nBattleRandom & 1) != 0);
    } else if (eState == EBranchState_Not) {
        if (record.fOdoAry[record.GetPcbId_OfMaxOdo()] > decide) {
            eState = EBranchState_SelfCrs;
            // The record of the crossing step is kept in the send record and summed later, not the
            // current one.
            send->Branch = record;
            send->fBranchOdo = decide;
        }
    } else if (eState == EBranchState_SelfCrs) {
        if (!AnyLinkedIn(EBranchState_Not)) {
            eState = EBranchState_WaitAll;
            SRaceLinkBranch sum = send->Branch;
            for (int i = 0; i < CRaceLink::GetLinkedNum(); ++i) {
                sum.Accumulate(CRaceLink::GetRecv(i)->Branch);
            }
            // The divisor counts this cabinet's own record beside the linked ones.
            sum.Divide(CRaceLink::GetLinkedNum() + 1);
            junction.DecideBranch(sum.fLatAry[sum.GetPcbId_OfMaxOdo()]);
        }
    } else if (eState == EBranchState_WaitAll) {
        // Going back to Not while another cabinet is in SelfCrs would hold that one there, since
        // it waits until none is in Not.
        if (!AnyLinkedIn(EBranchState_SelfCrs)) {
            eState = EBranchState_Not;
        }
    } else {
        eState = EBranchState_Not;
    }
    send->eBranchState = eState;
}

void CBranch::End() {}

char const* CBranch::Name_FromState(int32_t state) {
    switch (state) {
    case EBranchState_NONE:
        return "[NONE] ";
    case EBranchState_Not:
        return "Not   ";
    case EBranchState_SelfCrs:
        return "SelfCrs";
    case EBranchState_WaitAll:
        return "WaitAll";
    default:
        return "[TRMNL]";
    }
}

}  // namespace vx
