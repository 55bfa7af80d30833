#pragma once

#include "Zevi/vxCLxPcb.h"
#include "Zevi/vxCLxTransport.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxSLxPacket.h"

#include <cstdint>

namespace vx {

// One cabinet's race link: keeps the races of up to four linked cabinets in step. Once per frame
// it takes the peers' newest race packets from its carrier, holds the last good packet of each
// peer, estimates how late each peer's data is and moves the peer's cars forward to the present,
// and builds and sends the cabinet's own packet. Before the race may run, every peer must
// complete the ack handshake ("Link Waiting"). The race engine reaches the game's link through the
// static facade CLinx; tests run several of these over an in-memory carrier.
class CLxLink {
public:
    static constexpr int MAX_PEER = 3;
    static constexpr int MAX_LX_TARGET = 4;
    // How long a peer that has not finished its race may send nothing new before the link gives up
    // with the network error.
    static constexpr float SILENCE_TIMEOUT_SECONDS = 20.0f;

    explicit CLxLink(CLxTransport& transport) : m_transport(&transport) {}
    CLxLink(CLxLink const&) = delete;  // the linked target list points into the peers
    CLxLink& operator=(CLxLink const&) = delete;

    // Sets the link up for one race. A configuration beyond the packet's limits (an own pcb id
    // outside 0..3, more than 3 peers, a peer id outside 0..3, repeated or the own, more than 3
    // targets of a peer or 4 in all) is cut to what fits and reported by false.
    bool Init(int selfPcbId, int selfPlayerNo, int lxNum, int const* pcbIdAry, int const* playerNoAry,
              int const* targetNumAry);
    // How long the handshake may wait for the peers before the link gives up with the network
    // error, in s; the race's facade passes its own. Until one is given the handshake waits.
    void SetAckTimeout(float seconds) { fAckTimeout = seconds; }
    void ReqRecv();
    void DriveAck();
    bool CheckAck() const;
    void Compensate();
    void PrepSend();
    void ReqSend();
    SLxPacket* GetSend() { return &m_send; }
    void End();
    void ClearAllRecv();
    void ClearSend();
    void Delay_PrepSend();
    void PrintLxInfo() const;

    // The link frame counter: 1 after Init, raised after every full race step's send.
    int32_t GetCnt() const { return nCnt; }
    void AdvanceCnt() { nCnt = static_cast<int32_t>(static_cast<uint32_t>(nCnt) + 1u); }

    int GetSelfPcbId() const { return nSelfPcbId; }
    int GetLxNum() const { return nLxNum; }
    CLxPcb& GetPcb(int i) { return LxPcb[i]; }
    CLxPcb const& GetPcb(int i) const { return LxPcb[i]; }
    // The linked target records inside the held packets, in peer and record order; null past the
    // last.
    SLxPacketRival* GetLxPacketTarget(int k) const;
    int GetLxPacketTargetNum() const { return nLxPacketTargetNum; }

    // The link has given up on a peer (handshake or silence time-out); the carrier was told once.
    bool CheckTimeOut() const { return bTimeOut; }
    int GetAckWaitFrames() const { return nAckWaitFrames; }

    // The race rules' view of peer i: race state, goal times, branch agreement and the own-car
    // odometer of its held packet (the record's defaults until the peer's first packet).
    void CopyRecvTo(int i, SRaceLinkRecord* record) const;
    // The race rules' fields of the packet to send.
    void CopySendFrom(SRaceLinkRecord const& record);

private:
    static int TimeOutFrames(float seconds);
    void TimeOut(char const* why, int pcb);

    CLxTransport* m_transport;
    float fAckTimeout = 0.0f;  // s; 0: no time-out
    int32_t nSelfPcbId = 0;
    int32_t nSelfPlayerNo = 0;
    int32_t nLxNum = 0;
    CLxPcb LxPcb[MAX_PEER];
    SLxPacketRival* pLxPacketTargetAry[MAX_LX_TARGET + 1] = {};
    int32_t nLxPacketTargetNum = 0;
    int32_t nCnt = 1;
    SLxPacket m_send;
    int32_t nAckWaitFrames = 0;
    bool bTimeOut = false;
};

}  // namespace vx
