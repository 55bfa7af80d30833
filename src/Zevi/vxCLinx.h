#pragma once

#include "Zevi/vxCLxLink.h"
#include "Zevi/vxSLxPacket.h"

#include <cstdint>

namespace vx {

// The race engine's race link: an all-static facade over one CLxLink, by default the game's,
// which carries its packets through the cabinet link. Besides the link's own steps it hands the
// race rules their view of the peers (CRaceLink) and takes the rules' fields of the packet to
// send from there: the race state, the junction agreement and the goal times are written into
// CRaceLink's send record, never into GetSend() directly.
class CLinx {
public:
    // The link behind the facade; null puts the game's own back. Tools and tests that race
    // cabinets in one process bind their own.
    static void Bind(CLxLink* link);
    static CLxLink& GetLink();

    // Also sets the race rules' linked count.
    static bool Init(int selfPcbId, int selfPlayerNo, int lxNum, int const* pcbIdAry, int const* playerNoAry,
                     int const* targetNumAry);
    static void SetAckTimeout(float seconds) { GetLink().SetAckTimeout(seconds); }
    static void ReqRecv() { GetLink().ReqRecv(); }
    static void DriveAck() { GetLink().DriveAck(); }
    static bool CheckAck() { return GetLink().CheckAck(); }
    // Dead reckoning of the peers, then their records for the race rules.
    static void Compensate();
    // Takes the race rules' fields, then writes the link words and the checksum.
    static void PrepSend();
    static void ReqSend() { GetLink().ReqSend(); }
    static SLxPacket* GetSend() { return GetLink().GetSend(); }
    static void End() { GetLink().End(); }
    static void ClearAllRecv() { GetLink().ClearAllRecv(); }
    static void ClearSend() { GetLink().ClearSend(); }
    static void Delay_PrepSend() { GetLink().Delay_PrepSend(); }
    static void PrintLxInfo() { GetLink().PrintLxInfo(); }

    static int32_t GetCnt() { return GetLink().GetCnt(); }
    // After every full race step's send.
    static void AdvanceCnt() { GetLink().AdvanceCnt(); }
    static int GetLxNum() { return GetLink().GetLxNum(); }
    static CLxPcb& GetPcb(int i) { return GetLink().GetPcb(i); }
    static SLxPacketRival* GetLxPacketTarget(int k) { return GetLink().GetLxPacketTarget(k); }
    static int GetLxPacketTargetNum() { return GetLink().GetLxPacketTargetNum(); }
    // The link gave up on a peer; the network error has been raised.
    static bool CheckTimeOut() { return GetLink().CheckTimeOut(); }

private:
    static CLxLink* pLink;
};

}  // namespace vx
