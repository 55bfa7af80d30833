/*
 * Adapts the static CLinx calls to the CSeqLink interface. The object holds no data of its own, so
 * the link's state lives in CLinx and CRaceLink, and Make has to set CLinx up before the other
 * calls run.
 */
#include "Zevi/vxCSeqLinx.h"

#include "Zevi/vxCLinx.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCRaceLink.h"
#include "Wraps/vxCSE.h"

namespace vx {

std::unique_ptr<CSeqLink> CSeqLinx::Make(SSeqLinkArgs const& args) {
    if (args.nLinked <= 0) return nullptr;
    // A failed Init is only logged: the race still gets a link, holding part of the cabinets.
    if (!CLinx::Init(args.nOwnPcbId, args.nOwnGrid, args.nLinked, args.pPcbIdAry, args.pGridAry,
                     args.pTargetNumAry)) {
        MesPrint("CSeqLinx: the link holds only part of the %d linked cabinets\n", args.nLinked);
    }
    CLinx::SetAckTimeout(args.fAckTimeout);
    return std::make_unique<CSeqLinx>();
}

bool CSeqLinx::CheckAck() {
    return CLinx::CheckAck();
}

void CSeqLinx::ReqRecv() {
    CLinx::ReqRecv();
}

void CSeqLinx::DriveAck() {
    CLinx::DriveAck();
}

bool CSeqLinx::CheckTimeOut() {
    return CLinx::CheckTimeOut();
}

void CSeqLinx::Compensate() {
    CLinx::Compensate();
}

void CSeqLinx::Send(CMachine const& player, CSeqCar const* const* targets, int count, int32_t state,
                    bool fullStep) {
    SLxPacket* const packet = CLinx::GetSend();
    player.GetLxPacket(&packet->Self);
    for (int i = 0; i < SLxPacket::TARGETS; ++i) {
        SLxPacketRival& record = packet->TargetAry[i];
        CSeqCar const* const car = i < count && targets != nullptr ? targets[i] : nullptr;
        // Clearing here also wipes whatever a car wrote before reporting no record. With count 2,
        // index 2 gets a null car and goes out cleared.
        if (car == nullptr || !car->GetLxPacket(&record)) record = SLxPacketRival();
    }
    if (fullStep) CRaceLink::GetSend()->eState = state;
    CLinx::PrepSend();
    CLinx::ReqSend();
    if (fullStep) CLinx::AdvanceCnt();
}

void CSeqLinx::End() {
    CLinx::End();
}

}  // namespace vx
