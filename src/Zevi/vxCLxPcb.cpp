/*
 * Keeps two copies of a peer's packet: good, as it arrived, and held, which is extrapolated to the
 * present. SetRecvBuf resets held from good, and Compensate then updates the delay and clock
 * estimates and moves the cars in held, so the two belong together once per frame. The handshake
 * and the delay estimate both work by echo: each side returns the other's counter in its own
 * packet and compares what comes back with its own.
 */
#include "Zevi/vxCLxPcb.h"

#include "Wraps/vxCSE.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxEPlayState.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vx {

namespace {

// a - b of two frame counters, correct across the wrap of the 32-bit counter.
int32_t CntDiff(int32_t a, int32_t b) {
    // Unsigned subtraction wraps without signed overflow: a = -2147483648 and b = 2147483647 give
    // 1.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

bool ValidPcb(int pcb) {
    return pcb >= 0 && pcb < SLxPacket::PCBS;
}

}  // namespace

void CLxPcb::Init(int pcbId, int playerNo, int targetNum) {
    nPcbId = pcbId;
    nPlayerNo = playerNo;
    if (targetNum > MAX_TARGET) {
        MesPrint("CLxPcb: pcb %d links %d targets, the packet carries %d\n", pcbId, targetNum, MAX_TARGET);
    }
    nTargetNum = std::clamp(targetNum, 0, MAX_TARGET);
    bComp = 1;
    nFloor = 0;
    bFloorOn = false;
    nStillFrames = 0;
    ClearRecv();
    Ack_Init();
    Comp_Init();
    Delay_Init(DELAY_START);
}

void CLxPcb::Ack_Init() {
    eAck = EAck_WaitFirst;
    nAckCnt = ACK_START;
}

void CLxPcb::Ack_Drive(int selfPcbId) {
    if (!bReceived || !ValidPcb(selfPcbId)) {
        return;
    }
    uint32_t const echo = good.nAckEchoAry[selfPcbId];
    if (eAck == EAck_WaitFirst) {
        // The peer has to return 0x4C780001 and then 0x4C780002, so the handshake takes two round
        // trips. Any other echo leaves the state as it is.
        if (echo == nAckCnt) {
            ++nAckCnt;
            eAck = EAck_WaitSecond;
        }
    } else if (eAck == EAck_WaitSecond) {
        if (echo == nAckCnt) {
            eAck = EAck_Done;
            // From here on the peer's frame counter only rises: older packets are late ones.
            bFloorOn = true;
            nFloor = good.nCnt;
        }
    }
}

void CLxPcb::Ack_PrepSend(SLxPacket* send, int selfPcbId) const {
    // Before the first packet good is all zero, so the echo is 0 and cannot match the peer's start
    // value.
    send->nAckEchoAry[nPcbId] = ValidPcb(selfPcbId) ? good.nAckCntAry[selfPcbId] : 0u;
    send->nAckCntAry[nPcbId] = nAckCnt;
}

void CLxPcb::Delay_Init(float delay) {
    fDelay = delay;
    held.nCnt = 0;
    std::fill(std::begin(held.nCntAry), std::end(held.nCntAry), 0);
}

void CLxPcb::Delay_Set(int32_t selfCnt, int selfPcbId) {
    if (!ValidPcb(selfPcbId)) {
        return;
    }
    // The own counter now minus the own counter the peer returned is the round trip in frames. The
    // two weights below add up to less than 1, which does the halving: a steady 4 settles at 2,
    // since 4 * 0.00333 equals 2 * 0.00667. Values outside 0 to 10 are ignored.
    int32_t const rt = CntDiff(selfCnt, held.nCntAry[selfPcbId]);
    if (rt >= 0 && rt <= 10) {
        fDelay = static_cast<float>(rt) * 0.0033333334f + fDelay * 0.99333334f;
    }
}

void CLxPcb::Delay_PrepSend(SLxPacket* send) const {
    send->nCntAry[nPcbId] = held.nCnt;
}

void CLxPcb::Comp_Init() {
    for (int i = 0; i < HISTORY; ++i) {
        // The seeds -1 to -6 all differ, so the history does not look halted before real counters
        // have filled it.
        nHistory[i] = -(i + 1);
    }
    fClockOffset = 0.0f;
    eClock = EClock_First;
}

void CLxPcb::Comp_Drive(int32_t selfCnt) {
    for (int i = HISTORY - 1; i > 0; --i) {
        nHistory[i] = nHistory[i - 1];
    }
    nHistory[0] = held.nCnt;
    float const diff = static_cast<float>(CntDiff(selfCnt, held.nCnt));
    switch (eClock) {
    case EClock_First:
        fClockOffset = diff;
        eClock = EClock_Track;
        break;
    case EClock_Track: {
        float const e = std::fabs(diff - fClockOffset);
        float gain = 0.0f;
        // The gain depends on how far the new difference is from the tracked offset: 0.5 frames
        // off gives 0.04, 4 frames gives 0.05, and above 6 the offset jumps straight to the new
        // value. The first two formulas meet at 0.025 for an error of 1.
        if (e < 1.0f) {
            gain = 1.0f / (30.0f * e + 10.0f);
        } else if (e > 6.0f) {
            gain = 1.0f;
        } else {
            gain = 0.025f * std::sqrt(e);
        }
        fClockOffset += (diff - fClockOffset) * gain;
        // Six equal entries mean the peer's counter stands still. From the next frame the offset
        // follows the difference exactly, so the term below becomes 0 and the cars are not pushed
        // further and further ahead.
        if (CompSub_CheckHalt()) {
            eClock = EClock_Halt;
        }
        break;
    }
    default:
        fClockOffset = diff;
        if (!CompSub_CheckHalt()) {
            eClock = EClock_First;
        }
        break;
    }
    // Positive when this packet is later than usual. With an offset of 2 and a difference of 3 the
    // offset moves to 2.025, leaving 0.975 frames to make up.
    fCompTerm = (diff - fClockOffset) * CElapse::fBasedT;
}

float CLxPcb::Comp_GetCompTime() const {
    return fCompTerm + fDelay * CElapse::fBasedT;
}

bool CLxPcb::CompSub_CheckJump() const {
    return CntDiff(nHistory[0], nHistory[1]) > 5;
}

bool CLxPcb::CompSub_CheckHalt() const {
    return nHistory[0] == nHistory[HISTORY - 1];
}

bool CLxPcb::SetRecvBuf(uint8_t const* slot, std::size_t size) {
    bool accepted = false;
    SLxPacket arrived;
    if (char const* const why = SLxPacket::Deserialize(slot, size, &arrived)) {
        if (slot != nullptr && size >= static_cast<std::size_t>(SLxPacket::BYTES)) {
            uint32_t const sum = slot[0] | slot[1] << 8 | slot[2] << 16 | static_cast<uint32_t>(slot[3]) << 24;
            MesPrint("CLxPcb: pcb %d packet refused (%s): sum %d, computed %d\n", nPcbId, why,
                     static_cast<int32_t>(sum), SLxPacket::SumOfImage(slot));
        }
    } else if (bFloorOn && CntDiff(arrived.nCnt, nFloor) < 0) {
        MesPrint("CLxPcb: pcb %d packet %d older than %d dropped\n", nPcbId, arrived.nCnt, nFloor);
    } else {
        // A packet with the same counter as the floor is taken too, so rereading an unchanged slot
        // counts as accepted; Compensate detects it through the history.
        good = arrived;
        bReceived = true;
        if (bFloorOn) {
            nFloor = arrived.nCnt;
        }
        accepted = true;
    }
    // Dead reckoning always starts again from what the peer sent, never from an extrapolation.
    held = good;
    return accepted;
}

void CLxPcb::PrepSend(SLxPacket* send, int selfPcbId) const {
    if (!ValidPcb(nPcbId)) {
        return;
    }
    Ack_PrepSend(send, selfPcbId);
    Delay_PrepSend(send);
}

void CLxPcb::Compensate(int32_t selfCnt, int selfPcbId) {
    if (bComp == 0) {
        return;
    }
    Delay_Set(selfCnt, selfPcbId);
    Comp_Drive(selfCnt);
    nStillFrames = nHistory[0] == nHistory[1] ? nStillFrames + 1 : 0;
    float const t = Comp_GetCompTime();
    DeadReckoning(&held.Self, t);
    for (int m = 0; m < nTargetNum; ++m) {
        DeadReckoning(&held.TargetAry[m], t);
    }
}

void CLxPcb::DeadReckoning(SLxPacketRival* car, float t) const {
    // Nested form of p + v*t + a*t*t/2: v = 10, a = 2 and t = 1 move the car by 11. Velocity and
    // acceleration stay as sent.
    car->vPos.x = (car->vAcc.x * t * 0.5f + car->vVel.x) * t + car->vPos.x;
    car->vPos.y = (car->vAcc.y * t * 0.5f + car->vVel.y) * t + car->vPos.y;
    car->vPos.z = (car->vAcc.z * t * 0.5f + car->vVel.z) * t + car->vPos.z;
    car->fOdo = car->fOdoSpeed * t + car->fOdo;
}

void CLxPcb::ClearRecv() {
    held.ZeroClear();
    good.ZeroClear();
    bReceived = false;
}

bool CLxPcb::IsFinished() const {
    int32_t const state = good.eState;
    return bReceived && (state == EPlayState_Retire || state == EPlayState_TimeUp || state == EPlayState_Goal);
}

}  // namespace vx
