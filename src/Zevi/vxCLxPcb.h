#pragma once

#include "Zevi/vxSLxPacket.h"

#include <cstddef>
#include <cstdint>

namespace vx {

// The race link's state of one linked cabinet (a peer): the last packet accepted from it, the ack
// handshake, the estimate of how late its packets are, and the dead reckoning that moves its cars
// to the present. Owned by the race link; every call comes from the race's thread.
class CLxPcb {
public:
    static constexpr int HISTORY = 6;
    // The ack counter's start value, the same on every cabinet and in every race.
    static constexpr uint32_t ACK_START = 0x4C780001u;
    static constexpr float DELAY_START = 0.7f;  // frames
    static constexpr int MAX_TARGET = SLxPacket::TARGETS;

    enum EAck : int32_t { EAck_WaitFirst = 0, EAck_WaitSecond = 1, EAck_Done = 2 };
    enum EClock : int32_t { EClock_First = 0, EClock_Track = 1, EClock_Halt = 2 };

    // Everything for a new race; the target count is limited to three.
    void Init(int pcbId, int playerNo, int targetNum);

    void Ack_Init();
    // One handshake step on the last packet accepted from the peer.
    void Ack_Drive(int selfPcbId);
    bool Ack_IsOk() const { return eAck == EAck_Done; }
    // The handshake words for this peer in the send packet.
    void Ack_PrepSend(SLxPacket* send, int selfPcbId) const;

    void Delay_Init(float delay);
    // Half the round trip of the own frame counter, averaged over about 150 frames.
    void Delay_Set(int32_t selfCnt, int selfPcbId);
    void Delay_PrepSend(SLxPacket* send) const;

    void Comp_Init();
    // Frame history and clock offset; stores the compensation term.
    void Comp_Drive(int32_t selfCnt);
    float Comp_GetCompTime() const;  // s
    bool CompSub_CheckJump() const;
    bool CompSub_CheckHalt() const;

    // Takes the peer's receive slot (`size` bytes): a packet that passes the checksum and is not
    // older than the last one accepted becomes the last good packet. The held packet then starts
    // again from the last good one. True when the slot's packet was accepted.
    bool SetRecvBuf(uint8_t const* slot, std::size_t size);
    // Every word the send packet carries for this peer.
    void PrepSend(SLxPacket* send, int selfPcbId) const;
    // Delay, clock offset and dead reckoning of the held packet's cars.
    void Compensate(int32_t selfCnt, int selfPcbId);
    // Forgets what the peer sent so far.
    void ClearRecv();

    // The last good packet moved forward to the present by Compensate.
    SLxPacket const& GetRecv() const { return held; }
    SLxPacket& GetRecv() { return held; }
    // The last packet accepted, as it arrived.
    SLxPacket const& GetLastGood() const { return good; }
    bool HasReceived() const { return bReceived; }
    // Race frames in a row in which no newer packet was held (0 while packets flow).
    int GetStillFrames() const { return nStillFrames; }
    // The peer's last packet reports a race state after which it may stop sending.
    bool IsFinished() const;

    int32_t nPcbId = 0;
    int32_t nPlayerNo = 0;
    int32_t nTargetNum = 0;
    uint8_t bComp = 1;
    int32_t nFloor = 0;              // the oldest frame counter still taken
    int32_t eAck = EAck_WaitFirst;
    uint32_t nAckCnt = ACK_START;
    float fDelay = DELAY_START;      // frames
    int32_t nHistory[HISTORY] = {};  // the held frame counter of the last frames, newest first
    float fClockOffset = 0.0f;       // frames
    float fCompTerm = 0.0f;          // s
    int32_t eClock = EClock_First;

private:
    void DeadReckoning(SLxPacketRival* car, float t) const;

    SLxPacket held;
    SLxPacket good;
    bool bReceived = false;
    bool bFloorOn = false;           // the handshake is done: older packets are dropped
    int32_t nStillFrames = 0;
};

}  // namespace vx
