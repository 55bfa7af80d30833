/*
 * Drives the frame-by-frame exchange with the linked cabinets: carrier slots go into the peer
 * objects, the peers' held packets are moved forward in time, and one own packet goes out. Init
 * comes first, since it fills the packed peer list and the target pointers that the rest walks.
 * Within a frame ReqRecv has to precede DriveAck and Compensate, which work on what it stored, and
 * PrepSend has to precede ReqSend. CopySendFrom and other writers of m_send belong before
 * PrepSend, because the outgoing bytes are fixed there.
 */
#include "Zevi/vxCLxLink.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxCElapse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace vx {

bool CLxLink::Init(int selfPcbId, int selfPlayerNo, int lxNum, int const* pcbIdAry, int const* playerNoAry,
                   int const* targetNumAry) {
    // Tested before the clamp: an own id of 5 is stored as 3, yet the caller still gets false.
    bool fits = selfPcbId >= 0 && selfPcbId < SLxPacket::PCBS;
    nSelfPcbId = std::clamp(selfPcbId, 0, SLxPacket::PCBS - 1);
    nSelfPlayerNo = selfPlayerNo;
    nCnt = 1;
    nAckWaitFrames = 0;
    bTimeOut = false;

    int wanted = lxNum;
    // With ids given, a count of 5 is cut to 3 and -1 to 0; without ids no peer is linked,
    // whatever the count.
    if (wanted < 0 || wanted > MAX_PEER || (wanted > 0 && pcbIdAry == nullptr)) {
        MesPrint("CLxLink: %d linked cabinets are more than the link holds\n", lxNum);
        fits = false;
        wanted = pcbIdAry == nullptr ? 0 : std::clamp(wanted, 0, MAX_PEER);
    }
    nLxNum = 0;
    int targetsLeft = MAX_LX_TARGET;
    bool taken[SLxPacket::PCBS] = {};
    // Marking the own id first lets the duplicate test below refuse it as a peer as well.
    taken[nSelfPcbId] = true;
    for (int i = 0; i < wanted; ++i) {
        int const pcb = pcbIdAry[i];
        if (pcb < 0 || pcb >= SLxPacket::PCBS || taken[pcb]) {
            MesPrint("CLxLink: linked pcb %d is not another cabinet of the link\n", pcb);
            fits = false;
            continue;
        }
        taken[pcb] = true;
        int targets = targetNumAry != nullptr ? targetNumAry[i] : 0;
        // The peers share a budget of four targets: two peers asking for 3 each get 3 and then 1,
        // and the result turns false.
        if (targets < 0 || targets > CLxPcb::MAX_TARGET || targets > targetsLeft) {
            fits = false;
            targets = std::clamp(targets, 0, std::min(CLxPcb::MAX_TARGET, targetsLeft));
        }
        targetsLeft -= targets;
        // Indexed by nLxNum, not i, so a skipped id leaves no gap in the peer list.
        LxPcb[nLxNum].Init(pcb, playerNoAry != nullptr ? playerNoAry[i] : 0, targets);
        ++nLxNum;
    }

    ClearSend();
    ClearAllRecv();

    nLxPacketTargetNum = 0;
    for (int i = 0; i < nLxNum; ++i) {
        for (int m = 0; m < LxPcb[i].nTargetNum; ++m) {
            // These pointers stay valid from frame to frame because SetRecvBuf assigns into the
            // held packet in place.
            pLxPacketTargetAry[nLxPacketTargetNum++] = &LxPcb[i].GetRecv().TargetAry[m];
        }
    }
    // The array has one place more than the four allowed targets, so a null ends it even when it
    // is full.
    std::fill(pLxPacketTargetAry + nLxPacketTargetNum, std::end(pLxPacketTargetAry), nullptr);
    return fits;
}

void CLxLink::ReqRecv() {
    m_transport->Receive();
    for (int i = 0; i < nLxNum; ++i) {
        CLxPcb& peer = LxPcb[i];
        // Called even when nothing new arrived, because it also puts the held packet back to the
        // last good one before Compensate extrapolates it again.
        peer.SetRecvBuf(m_transport->GetReceivePacket(peer.nPcbId), CLxTransport::BODY_BYTES);
    }
}

void CLxLink::DriveAck() {
    for (int i = 0; i < nLxNum; ++i) {
        LxPcb[i].Ack_Drive(nSelfPcbId);
    }
    // With no peers this is true at once, so a cabinet on its own never waits.
    if (CheckAck()) {
        return;
    }
    ++nAckWaitFrames;
    if (fAckTimeout > 0.0f && nAckWaitFrames >= TimeOutFrames(fAckTimeout)) {
        for (int i = 0; i < nLxNum; ++i) {
            if (!LxPcb[i].Ack_IsOk()) {
                TimeOut("no answer to the handshake", LxPcb[i].nPcbId);
                break;
            }
        }
    }
}

bool CLxLink::CheckAck() const {
    for (int i = 0; i < nLxNum; ++i) {
        if (!LxPcb[i].Ack_IsOk()) {
            return false;
        }
    }
    return true;
}

void CLxLink::Compensate() {
    int const limit = TimeOutFrames(SILENCE_TIMEOUT_SECONDS);
    for (int i = 0; i < nLxNum; ++i) {
        CLxPcb& peer = LxPcb[i];
        // Has to come before the silence test, as it updates the still-frame count.
        peer.Compensate(nCnt, nSelfPcbId);
        // A peer whose race is over may stop sending; any other silence is a broken link.
        if (peer.GetStillFrames() >= limit && !peer.IsFinished()) {
            TimeOut("nothing new received", peer.nPcbId);
        }
    }
}

void CLxLink::PrepSend() {
    // Every word is written every frame: entries of pcbs that are not linked carry zero.
    std::fill(std::begin(m_send.nAckEchoAry), std::end(m_send.nAckEchoAry), 0u);
    std::fill(std::begin(m_send.nAckCntAry), std::end(m_send.nAckCntAry), 0u);
    std::fill(std::begin(m_send.nCntAry), std::end(m_send.nCntAry), 0);
    Delay_PrepSend();
    for (int i = 0; i < nLxNum; ++i) {
        LxPcb[i].PrepSend(&m_send, nSelfPcbId);
    }
    // Taken after the last field is written; a later change to m_send would reach neither the sum
    // nor the serialized body.
    m_send.nSum = m_send.GetSum();
    uint8_t* const body = m_transport->GetSendPacket();
    m_send.Serialize(body);
    std::memset(body + SLxPacket::BYTES, 0, CLxTransport::BODY_BYTES - SLxPacket::BYTES);
}

void CLxLink::ReqSend() {
    m_transport->Send();
}

void CLxLink::End() {
    ClearSend();
    ClearAllRecv();
    for (int i = 0; i < nLxNum; ++i) {
        LxPcb[i].ClearRecv();
    }
}

void CLxLink::ClearAllRecv() {
    for (int pcb = 0; pcb < CLxTransport::PCBS; ++pcb) {
        m_transport->ClearReceivePacket(pcb);
    }
}

void CLxLink::ClearSend() {
    m_send.ZeroClear();
    std::memset(m_transport->GetSendPacket(), 0, CLxTransport::BODY_BYTES);
}

void CLxLink::Delay_PrepSend() {
    m_send.nCnt = nCnt;
    // The peers fill the other entries at their own ids, which Init keeps distinct from this one.
    m_send.nCntAry[nSelfPcbId] = nCnt;
}

void CLxLink::PrintLxInfo() const {
    MesPrint("CLinx: pcb %d, player %d, %d linked\n", nSelfPcbId, nSelfPlayerNo, nLxNum);
    for (int i = 0; i < nLxNum; ++i) {
        MesPrint("  pcb %d player %d targets %d\n", LxPcb[i].nPcbId, LxPcb[i].nPlayerNo, LxPcb[i].nTargetNum);
    }
}

SLxPacketRival* CLxLink::GetLxPacketTarget(int k) const {
    return k >= 0 && k < nLxPacketTargetNum ? pLxPacketTargetAry[k] : nullptr;
}

void CLxLink::CopyRecvTo(int i, SRaceLinkRecord* record) const {
    if (i < 0 || i >= nLxNum || record == nullptr) {
        return;
    }
    CLxPcb const& peer = LxPcb[i];
    if (!peer.HasReceived()) {
        *record = SRaceLinkRecord{};
        return;
    }
    SLxPacket const& p = peer.GetRecv();
    record->eState = p.eState;
    record->bSelfValid = true;
    record->fSelfOdo = p.Self.fOdo;
    record->Branch = p.Branch;
    record->fBranchOdo = p.fBranchOdo;
    record->eBranchState = p.eBranchState;
    std::copy(std::begin(p.Finish.fGoalTimeAry), std::end(p.Finish.fGoalTimeAry), record->fGoalTimeAry);
}

void CLxLink::CopySendFrom(SRaceLinkRecord const& record) {
    m_send.eState = record.eState;
    m_send.Branch = record.Branch;
    m_send.fBranchOdo = record.fBranchOdo;
    m_send.eBranchState = record.eBranchState;
    std::copy(std::begin(record.fGoalTimeAry), std::end(record.fGoalTimeAry), m_send.Finish.fGoalTimeAry);
}

int CLxLink::TimeOutFrames(float seconds) {
    return static_cast<int>(std::lround(seconds / CElapse::fBasedT));
}

void CLxLink::TimeOut(char const* why, int pcb) {
    // Only the first cause is printed and passed to the carrier; later calls do nothing until Init
    // clears the flag.
    if (bTimeOut) {
        return;
    }
    bTimeOut = true;
    MesPrint("CLxLink: pcb %d: %s; the link gives up\n", pcb, why);
    m_transport->LinkLost();
}

}  // namespace vx
