/*
 * Tests the link between cabinets: the start handshake, the checksum, the dropping of late
 * packets, the clock and delay estimates, dead reckoning, time-outs and shutdown. The bench stands
 * in for the peers by writing sealed packets straight into the arrival slots of an in-memory
 * network. In a frame the link receives first, then drives the handshake or the compensation, and
 * then prepares and sends its own packet. Each peer keeps its last good packet apart from the copy
 * moved ahead in time. The last test goes through the CLinx facade to the race rules' records.
 */
#include "Zevi/vxCLxLink.h"

#include "Zevi/LxMemoryNet.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCLinx.h"
#include "Zevi/vxCRaceLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using vx::CLxLink;
using vx::CLxPcb;
using vx::SLxPacket;
using vxtest::LxMemoryNet;

// The counter a handshake starts with. The peer has to echo first this value and then S + 1.
constexpr uint32_t S = CLxPcb::ACK_START;

// One cabinet's link whose peers' packets the test writes straight into the arrival slots.
class LinkBench : public ::testing::Test {
protected:
    // Delays are kept in frames, and the tests convert them at 60 frames a second.
    void SetUp() override { vx::CElapse::SetFrameRate(60.0f); }

    // This cabinet is pcb 0; its peers are the given pcbs with the given target counts.
    void Start(std::vector<int> peers, std::vector<int> targets = {}) {
        // Peers without a given count get zero targets, so the array is as long as the peer list
        // that Init reads.
        targets.resize(peers.size(), 0);
        std::vector<int> const players(peers.size(), 0);
        ASSERT_TRUE(link.Init(0, 4, static_cast<int>(peers.size()), peers.data(), players.data(), targets.data()));
    }

    // A packet from pcb `from` arrives, sealed with its checksum.
    void Arrive(int from, SLxPacket p) {
        // The sum has to be taken last, because any later change to a field makes the packet count
        // as damaged. The packet stays in its slot after being read, so later frames receive it
        // again until the next Arrive.
        p.nSum = p.GetSum();
        p.Serialize(port().wire[static_cast<std::size_t>(from)].data());
    }

    // A packet whose echo to pcb 0 and whose frame counter are given.
    static SLxPacket From(uint32_t echo, int32_t cnt = 1) {
        SLxPacket p;
        // The echo array is indexed by the cabinet addressed, and this one is pcb 0.
        p.nAckEchoAry[0] = echo;
        p.nCnt = cnt;
        return p;
    }

    // One frame of the waiting race: receive and drive the handshake.
    void WaitFrame() {
        // Receiving comes before DriveAck, so an echo takes effect in the same frame, and PrepSend
        // follows so that the new counter goes out at once. The frame counter does not advance
        // while waiting.
        link.ReqRecv();
        link.DriveAck();
        link.PrepSend();
        link.ReqSend();
    }

    // Completes the handshake with peer pcb 1 (the first peer).
    void Handshake() {
        Arrive(1, From(S));
        WaitFrame();
        Arrive(1, From(S + 1));
        WaitFrame();
        ASSERT_TRUE(link.CheckAck());
    }

    // One full race frame: receive, dead reckoning, send, count.
    void RaceFrame() {
        link.ReqRecv();
        // Compensation works on the packets just received. The counter advances last, so the
        // packet sent still carries the number of the frame that produced it.
        link.Compensate();
        link.PrepSend();
        link.ReqSend();
        link.AdvanceCnt();
    }

    SLxPacket Sent() {
        SLxPacket p;
        // Deserialize returns null on success and an error text otherwise.
        EXPECT_EQ(SLxPacket::Deserialize(port().send.data(), vx::CLxTransport::BODY_BYTES, &p), nullptr);
        return p;
    }

    LxMemoryNet::Port& port() { return net.GetPort(0); }

    // Must be declared before link, which is constructed from one of its ports and is destroyed
    // first.
    LxMemoryNet net{LxMemoryNet::Faults{}};
    CLxLink link{net.GetPort(0)};
};

TEST_F(LinkBench, WithoutPeersTheRaceRunsAtOnceAndTheSendPacketIsComplete) {
    int const none[1] = {0};
    ASSERT_TRUE(link.Init(2, 5, 0, none, none, none));
    EXPECT_TRUE(link.CheckAck());
    link.GetSend()->Self.vPos = geo::CVector3(1.0f, 2.0f, 3.0f);
    // Fills the buffer with a pattern, so the loop below can tell whether PrepSend clears the part
    // of the body behind the packet.
    port().send.fill(0xAB);
    link.PrepSend();
    SLxPacket const sent = Sent();
    EXPECT_EQ(sent.nCnt, 1);
    EXPECT_EQ(sent.nCntAry[2], 1);
    EXPECT_EQ(sent.Self.vPos.z, 3.0f);
    for (std::size_t i = SLxPacket::BYTES; i < port().send.size(); ++i) {
        ASSERT_EQ(port().send[i], 0) << "byte " << i << " of the message body";
    }
    link.ReqSend();
    EXPECT_EQ(port().sent, 1);
}

TEST_F(LinkBench, HandshakeNeedsTheCounterEchoedTwice) {
    Start({1});
    Arrive(1, From(0));
    WaitFrame();
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitFirst);
    EXPECT_EQ(Sent().nAckCntAry[1], S);

    // One matching echo moves the state on by a single stage and raises the counter to S + 1. The
    // packet sent in this frame already asks for the new value.
    Arrive(1, From(S));
    WaitFrame();
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitSecond) << "in the same frame";
    EXPECT_EQ(link.GetPcb(0).nAckCnt, S + 1);
    EXPECT_EQ(Sent().nAckCntAry[1], S + 1);
    EXPECT_FALSE(link.CheckAck());

    // An old echo repeated from the slot must not count as the second confirmation.
    WaitFrame();  // the slot still echoes S
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitSecond);
    Arrive(1, From(S + 1));
    WaitFrame();
    EXPECT_TRUE(link.CheckAck());
}

TEST_F(LinkBench, TheSendPacketEchoesWhatEachPeerLastSent) {
    Start({1, 3});
    SLxPacket p1 = From(0, 7);
    // The peer's counter meant for pcb 0 has to come back in the echo entry of that peer, which is
    // how the peer completes its own half of the handshake.
    p1.nAckCntAry[0] = 0x12345678u;
    Arrive(1, p1);
    SLxPacket p3 = From(0, 9);
    p3.nAckCntAry[0] = 0x9ABCDEF0u;
    Arrive(3, p3);
    // PrepSend has to clear entries of unlinked cabinets, or this 55 would go out as a received
    // counter.
    link.GetSend()->nCntAry[2] = 55;  // a word of a pcb that is not linked
    WaitFrame();
    SLxPacket const sent = Sent();
    EXPECT_EQ(sent.nAckEchoAry[1], 0x12345678u);
    EXPECT_EQ(sent.nAckEchoAry[3], 0x9ABCDEF0u);
    EXPECT_EQ(sent.nAckCntAry[1], S);
    EXPECT_EQ(sent.nAckCntAry[3], S);
    EXPECT_EQ(sent.nCntAry[1], 7);
    EXPECT_EQ(sent.nCntAry[3], 9);
    EXPECT_EQ(sent.nCntAry[0], 1);
    EXPECT_EQ(sent.nCntAry[2], 0);
    EXPECT_EQ(sent.nAckEchoAry[2], 0u);
}

// Packets that must not move the handshake: the last packet of the previous race (it echoes
// S + 1 with a good checksum) and a packet whose bytes were damaged on the way.
TEST_F(LinkBench, HandshakeIgnoresStaleAndDamagedPackets) {
    Start({1});
    // The packet is intact and is therefore stored, but its echo of S + 1 does not fit the first
    // stage, which waits for S.
    Arrive(1, From(S + 1, 5000));
    WaitFrame();
    EXPECT_TRUE(link.GetPcb(0).HasReceived());
    EXPECT_EQ(link.GetPcb(0).GetRecv().nCnt, 5000);
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitFirst);

    Arrive(1, From(S, 1));
    // One bit changed after sealing is enough to break the checksum.
    port().wire[1][200] ^= 0x10;
    WaitFrame();
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitFirst);
    EXPECT_EQ(link.GetPcb(0).GetRecv().nCnt, 5000) << "the damaged packet was not taken";

    // Counter 1 is far below the stored 5000, yet it has to be accepted: while the handshake runs
    // there is no order check, as otherwise the old race's packet would block the new race.
    Arrive(1, From(S, 1));
    WaitFrame();
    EXPECT_EQ(link.GetPcb(0).eAck, CLxPcb::EAck_WaitSecond) << "the new race's first counter is taken";
}

TEST_F(LinkBench, DelayFollowsHalfTheRoundTripOnlyUpToTenFrames) {
    struct Case {
        int ownFrames;  // frames counted before the packet
        int32_t echoed;
        float delay;
    };
    // The counter starts at 1, so ten advances and an echo of 1 make a round trip of 10. Half of
    // it, 5 frames, enters with a weight of 1/150: 0.7 * 0.99333 + 0.03333 = 0.72867. Trips of 11
    // and -1 leave the delay at 0.7.
    for (Case const c : {Case{10, 1, 0.7f * 0.99333334f + 10 * 0.0033333334f}, Case{11, 1, 0.7f},
                         Case{0, 2, 0.7f}}) {
        Start({1});
        for (int i = 0; i < c.ownFrames; ++i) link.AdvanceCnt();
        SLxPacket p = From(0, 3);
        p.nCntAry[0] = c.echoed;
        Arrive(1, p);
        link.ReqRecv();
        link.Compensate();
        EXPECT_FLOAT_EQ(link.GetPcb(0).fDelay, c.delay) << "round trip " << link.GetCnt() - c.echoed;
    }
}

TEST(LxPcbClock, GainOfTheClockOffsetByError) {
    struct Case {
        float error;  // frames between the counter difference and the offset
        float offset;
    };
    // The correction grows with the error: 1/25 of it at half a frame, and 0.025 times its square
    // root as a share from one frame up. At 6 frames this moves the offset by about 0.37, while
    // 6.5 is taken over in one jump.
    for (Case const c : {Case{0.5f, 0.5f / 25.0f}, Case{1.0f, 0.025f}, Case{6.0f, 6.0f * 0.025f * std::sqrt(6.0f)},
                         Case{6.5f, 6.5f}}) {
        CLxPcb pcb;
        pcb.Init(1, 0, 0);
        pcb.eClock = CLxPcb::EClock_Track;
        pcb.GetRecv().nCnt = 100;
        // Fractions of a frame only come from the offset; the counters are whole.
        pcb.fClockOffset = std::floor(c.error) - c.error;
        float const start = pcb.fClockOffset;
        pcb.Comp_Drive(100 + static_cast<int>(std::floor(c.error)));
        EXPECT_NEAR(pcb.fClockOffset - start, c.offset, 1e-5f) << "error " << c.error;
        EXPECT_EQ(pcb.eClock, CLxPcb::EClock_Track);
    }
}

TEST_F(LinkBench, ClockHaltsAfterSixFramesOfTheSameCounterAndRestarts) {
    Start({1});
    std::vector<int> states;
    for (int frame = 1; frame <= 8; ++frame) {
        // Six packets with counter 40 are followed by 47 and 48. The repeats do arrive at the
        // link, but their unchanged counter shows that the peer stands still.
        Arrive(1, From(0, frame <= 6 ? 40 : 40 + frame));
        RaceFrame();
        states.push_back(link.GetPcb(0).eClock);
    }
    // The sixth equal counter moves the state from 1 to 2. The first new one resets it to 0, and
    // the next brings it back to 1.
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 1, 1, 2, 0, 1}));
}

TEST_F(LinkBench, DeadReckoningMovesOnlyPositionsAndOdometersOfTheLinkedCars) {
    Start({1}, {2});
    SLxPacket p = From(0, 20);
    // The own counter is still 1, so the round trip is negative and is not used. That keeps the
    // delay at the value the test sets below.
    p.nCntAry[0] = 1000;  // no round trip: the delay stays where it is
    for (vx::SLxPacketRival* car : {&p.Self, &p.TargetAry[0], &p.TargetAry[1], &p.TargetAry[2]}) {
        car->vPos = geo::CVector3(1000.0f, 2000.0f, 3000.0f);
        car->vVel = geo::CVector3(600.0f, 0.0f, -1200.0f);
        car->vAcc = geo::CVector3(0.0f, -9800.0f, 300.0f);
        car->fOdo = 5000.0f;
        car->fOdoSpeed = 1200.0f;
        car->Euler.a[1] = geo::CAngle(4000);
    }
    Arrive(1, p);

    struct Case {
        float delayFrames;
    };
    for (Case const c : {Case{0.0f}, Case{3.0f}}) {
        link.GetPcb(0).fDelay = c.delayFrames;
        link.ReqRecv();
        link.Compensate();
        CLxPcb const& peer = link.GetPcb(0);
        // Three frames are 0.05 s. From there x becomes 1000 + 600 * 0.05 = 1030, y 2000 - 9800 *
        // 0.00125 = 1987.75, and the odometer 5000 + 1200 * 0.05 = 5060.
        float const t = peer.Comp_GetCompTime();
        EXPECT_FLOAT_EQ(t, c.delayFrames / 60.0f) << "the clock offset starts at the counter difference";
        for (vx::SLxPacketRival const* car : {&peer.GetRecv().Self, &peer.GetRecv().TargetAry[0],
                                              &peer.GetRecv().TargetAry[1]}) {
            EXPECT_FLOAT_EQ(car->vPos.x, (0.0f * t * 0.5f + 600.0f) * t + 1000.0f);
            EXPECT_FLOAT_EQ(car->vPos.y, (-9800.0f * t * 0.5f + 0.0f) * t + 2000.0f);
            EXPECT_FLOAT_EQ(car->vPos.z, (300.0f * t * 0.5f - 1200.0f) * t + 3000.0f);
            EXPECT_FLOAT_EQ(car->fOdo, 1200.0f * t + 5000.0f);
            EXPECT_EQ(car->vVel.z, -1200.0f);
            EXPECT_EQ(car->vAcc.y, -9800.0f);
            EXPECT_EQ(car->fOdoSpeed, 1200.0f);
            EXPECT_EQ(car->Euler.a[1].Units(), 4000);
        }
        // The peer was announced with two targets, so the third is left as it arrived.
        EXPECT_EQ(peer.GetRecv().TargetAry[2].vPos.x, 1000.0f) << "beyond the peer's target count";
        // Resets the peer's clock, so the second case again starts with its offset equal to the
        // counter difference.
        link.GetPcb(0).Comp_Init();
    }
}

// After a damaged packet the car is extrapolated from the last good packet, not from the last
// frame's extrapolation.
TEST_F(LinkBench, ADamagedPacketNeverCompoundsTheExtrapolation) {
    Start({1});
    SLxPacket p = From(0, 10);
    p.Self.vPos = geo::CVector3(0.0f, 0.0f, 10000.0f);
    p.Self.vVel = geo::CVector3(0.0f, 0.0f, 30000.0f);
    Arrive(1, p);
    RaceFrame();
    // The slot is not written again, so this one change spoils each later read and the peer's
    // counter stays at 10 while the own one runs on.
    port().wire[1][400] ^= 0xFF;  // every packet from here on arrives damaged
    for (int frame = 0; frame < 5; ++frame) {
        RaceFrame();
        CLxPcb const& peer = link.GetPcb(0);
        float const t = peer.Comp_GetCompTime();
        EXPECT_GT(t, 0.0f);
        // GetRecv holds the position moved ahead and GetLastGood the one that was sent. Each frame
        // has to start from the latter, or 30000 * t would be added on top of the previous frame's
        // result.
        EXPECT_FLOAT_EQ(peer.GetRecv().Self.vPos.z, 30000.0f * t + 10000.0f) << "frame " << frame;
        EXPECT_EQ(peer.GetLastGood().Self.vPos.z, 10000.0f);
    }
}

// Once the handshake is done the peer's frame counter only rises: a late packet that overtook
// nothing newer is dropped; the same packet twice changes nothing.
TEST_F(LinkBench, OlderPacketsAreDroppedOnceTheHandshakeIsDone) {
    Start({1});
    // While the handshake runs every good packet is taken, also one with the same counter.
    Arrive(1, From(S, 1));
    WaitFrame();
    // The counter is again 1 here. Were equal counters refused during the handshake, the second
    // echo would never be seen.
    Arrive(1, From(S + 1, 1));
    WaitFrame();
    ASSERT_TRUE(link.CheckAck());

    struct Case {
        int32_t cnt;
        float z;
        int32_t held;
    };
    // z equals the counter in each packet, so the check shows that number and contents are kept
    // together. After 5 the packets 3 and 4 are dropped, and 6 is taken.
    std::vector<Case> const arrivals = {{2, 2.0f, 2}, {5, 5.0f, 5}, {3, 3.0f, 5},
                                        {5, 5.0f, 5}, {4, 4.0f, 5}, {6, 6.0f, 6}};
    for (Case const& c : arrivals) {
        SLxPacket p = From(S + 1, c.cnt);
        p.Self.vPos.z = c.z;
        Arrive(1, p);
        RaceFrame();
        EXPECT_EQ(link.GetPcb(0).GetLastGood().nCnt, c.held) << "after counter " << c.cnt;
        EXPECT_EQ(link.GetPcb(0).GetLastGood().Self.vPos.z, static_cast<float>(c.held));
    }
}

TEST_F(LinkBench, HandshakeTimesOutAfterTheGivenTimeWithTheNetworkError) {
    // Peer 2 never sends. One silent peer is enough for the time-out, even though peer 1 completes
    // its handshake.
    Start({1, 2});
    link.SetAckTimeout(10.0f);
    Arrive(1, From(S));
    int const limit = 10 * 60;
    // Runs 599 frames, one short of 10 s at 60 frames a second. The next WaitFrame is the 600th
    // and must report the loss.
    for (int frame = 1; frame < limit; ++frame) {
        if (frame == 2) Arrive(1, From(S + 1));
        WaitFrame();
    }
    EXPECT_TRUE(link.GetPcb(0).Ack_IsOk());
    EXPECT_FALSE(link.CheckTimeOut());
    EXPECT_EQ(port().linkLost, 0);
    WaitFrame();
    EXPECT_TRUE(link.CheckTimeOut());
    EXPECT_EQ(port().linkLost, 1);
    for (int frame = 0; frame < 100; ++frame) WaitFrame();
    EXPECT_EQ(port().linkLost, 1) << "reported once";
    // The wait counter runs on after the report, so it can't by itself tell whether the loss was
    // already reported.
    EXPECT_EQ(link.GetAckWaitFrames(), limit + 100);
}

TEST_F(LinkBench, WithoutAGivenTimeOutTheHandshakeWaits) {
    Start({1});
    // 40 s of silence pass without a report, because no limit was set with SetAckTimeout.
    for (int frame = 0; frame < 40 * 60; ++frame) WaitFrame();
    EXPECT_FALSE(link.CheckTimeOut());
    EXPECT_EQ(port().linkLost, 0);
}

TEST_F(LinkBench, SilenceInTheRaceTimesOutUnlessThePeerHasFinished) {
    struct Case {
        int32_t state;
        bool lost;
    };
    for (Case const c : {Case{vx::EPlayState_Run, true}, Case{vx::EPlayState_GoalWait, true},
                         Case{vx::EPlayState_Goal, false}, Case{vx::EPlayState_TimeUp, false}}) {
        // Each case gets its own network and link, so the loss count starts at zero.
        LxMemoryNet lan{LxMemoryNet::Faults{}};
        CLxLink own(lan.GetPort(0));
        int const peers[1] = {1};
        int const zero[1] = {0};
        ASSERT_TRUE(own.Init(0, 0, 1, peers, zero, zero));
        SLxPacket p = From(S, 1);
        p.eState = c.state;
        p.nSum = p.GetSum();
        p.Serialize(lan.GetPort(0).wire[1].data());
        own.ReqRecv();
        own.DriveAck();
        p.nAckEchoAry[0] = S + 1;
        // Changing the echo invalidated the old sum, so the packet is sealed again.
        p.nSum = p.GetSum();
        p.Serialize(lan.GetPort(0).wire[1].data());
        own.ReqRecv();
        own.DriveAck();
        ASSERT_TRUE(own.CheckAck());
        // The peer's last packet stays in its slot: nothing newer for 20 s and more.
        for (int frame = 0; frame < 20 * 60 + 5; ++frame) {
            own.ReqRecv();
            own.Compensate();
            own.AdvanceCnt();
        }
        EXPECT_EQ(own.CheckTimeOut(), c.lost) << "state " << c.state;
        EXPECT_EQ(lan.GetPort(0).linkLost, c.lost ? 1 : 0);
    }
}

TEST_F(LinkBench, InitCutsAConfigurationBeyondThePacketsLimits) {
    struct Case {
        char const* name;
        std::vector<int> peers;
        std::vector<int> targets;
        int kept;
        int linkedTargets;
    };
    // Init returns false for these but still sets up the part that fits. Three and two targets are
    // cut to 3 + 1 = 4 in all, and the own pcb, a repeated one or a number beyond 3 is left out.
    std::vector<Case> const cases = {
        {"four peers", {1, 2, 3, 3}, {0, 0, 0, 0}, 3, 0},
        {"the own pcb", {0, 1}, {0, 0}, 1, 0},
        {"a pcb twice", {2, 2}, {1, 1}, 1, 1},
        {"pcb 4", {4, 1}, {0, 0}, 1, 0},
        {"four targets of one peer", {1}, {4}, 1, 3},
        {"five targets in all", {1, 2}, {3, 2}, 2, 4},
    };
    for (Case const& c : cases) {
        std::vector<int> const players(c.peers.size(), 0);
        EXPECT_FALSE(link.Init(0, 0, static_cast<int>(c.peers.size()), c.peers.data(), players.data(),
                               c.targets.data()))
            << c.name;
        EXPECT_EQ(link.GetLxNum(), c.kept) << c.name;
        EXPECT_EQ(link.GetLxPacketTargetNum(), c.linkedTargets) << c.name;
        // The index just behind the last linked target gives null.
        EXPECT_EQ(link.GetLxPacketTarget(c.linkedTargets), nullptr) << c.name;
    }
    EXPECT_FALSE(link.Init(4, 0, 0, nullptr, nullptr, nullptr)) << "own pcb 4";
}

TEST_F(LinkBench, LinkedTargetsPointIntoTheHeldPacketsInPeerOrder) {
    // The order follows the peer list passed to Init, not the pcb numbers, so the two targets of
    // pcb 3 come before the one of pcb 1.
    Start({3, 1}, {2, 1});
    ASSERT_EQ(link.GetLxPacketTargetNum(), 3);
    EXPECT_EQ(link.GetLxPacketTarget(0), &link.GetPcb(0).GetRecv().TargetAry[0]);
    EXPECT_EQ(link.GetLxPacketTarget(1), &link.GetPcb(0).GetRecv().TargetAry[1]);
    EXPECT_EQ(link.GetLxPacketTarget(2), &link.GetPcb(1).GetRecv().TargetAry[0]);
    EXPECT_EQ(link.GetLxPacketTarget(3), nullptr);
    SLxPacket p = From(0, 4);
    p.TargetAry[1].fOdo = 777.0f;
    Arrive(3, p);
    link.ReqRecv();
    // The pointers lead into the held packet, so the same index shows new contents after ReqRecv.
    // A caller must not expect the values to stay as they were in an earlier frame.
    EXPECT_EQ(link.GetLxPacketTarget(1)->fOdo, 777.0f);
}

TEST_F(LinkBench, EndLeavesNothingThatPassesTheChecksum) {
    Start({1});
    Handshake();
    RaceFrame();
    link.End();
    SLxPacket out;
    // End has to spoil both the outgoing buffer and the arrival slot. Otherwise the next ReqRecv
    // would accept the old race's packet, whose checksum is still good.
    EXPECT_NE(SLxPacket::Deserialize(port().send.data(), vx::CLxTransport::BODY_BYTES, &out), nullptr);
    EXPECT_NE(SLxPacket::Deserialize(port().GetReceivePacket(1), vx::CLxTransport::BODY_BYTES, &out), nullptr);
    EXPECT_FALSE(link.GetPcb(0).HasReceived());
    link.ReqRecv();
    EXPECT_FALSE(link.GetPcb(0).HasReceived()) << "the old packet does not come back";
}

// The facade hands the race rules each peer's race state, goal times, branch record and own-car
// odometer, and takes the rules' fields into the packet it sends.
TEST_F(LinkBench, TheFacadeConnectsTheLinkWithTheRaceRules) {
    // The facade works on whichever link is bound, so Bind has to come before Init.
    vx::CLinx::Bind(&link);
    int const peers[2] = {1, 2};
    int const zero[2] = {0, 0};
    ASSERT_TRUE(vx::CLinx::Init(0, 0, 2, peers, zero, zero));
    EXPECT_EQ(vx::CRaceLink::GetLinkedNum(), 2);

    SLxPacket p = From(0, 9);
    p.eState = vx::EPlayState_GoalWait;
    p.Finish.fGoalTimeAry[3] = 88.5f;
    p.Branch.fLatAry[2] = -0.5f;
    p.fBranchOdo = 47000.0f;
    p.eBranchState = 2;
    p.Self.fOdo = 123000.0f;
    Arrive(2, p);
    vx::CLinx::ReqRecv();
    vx::CLinx::Compensate();
    // Records are indexed by peer order: pcb 2 is the second peer and therefore record 1.
    vx::SRaceLinkRecord const* second = vx::CRaceLink::GetRecv(1);
    EXPECT_EQ(second->eState, vx::EPlayState_GoalWait);
    EXPECT_EQ(second->fGoalTimeAry[3], 88.5f);
    EXPECT_EQ(second->Branch.fLatAry[2], -0.5f);
    EXPECT_EQ(second->fBranchOdo, 47000.0f);
    EXPECT_EQ(second->eBranchState, 2);
    EXPECT_TRUE(second->bSelfValid);
    // A tolerance is used here because Compensate may move the odometer, unlike the race fields,
    // which have to arrive unchanged.
    EXPECT_NEAR(second->fSelfOdo, 123000.0f, 1.0f);
    vx::SRaceLinkRecord const* first = vx::CRaceLink::GetRecv(0);
    EXPECT_FALSE(first->bSelfValid) << "nothing from pcb 1 yet";
    // Until a packet has arrived, the goal times have to read as no time and not as 0.
    EXPECT_EQ(first->fGoalTimeAry[0], vx::SRaceLinkRecord::NO_TIME);

    vx::SRaceLinkRecord* send = vx::CRaceLink::GetSend();
    send->eState = vx::EPlayState_Run;
    send->fGoalTimeAry[0] = 91.25f;
    send->Branch.fOdoAry[0] = 46000.0f;
    send->fBranchOdo = 47000.0f;
    send->eBranchState = 1;
    // Copies the rules' record into the outgoing packet, so the fields have to be set before this
    // call.
    vx::CLinx::PrepSend();
    SLxPacket const sent = Sent();
    EXPECT_EQ(sent.eState, vx::EPlayState_Run);
    EXPECT_EQ(sent.Finish.fGoalTimeAry[0], 91.25f);
    EXPECT_EQ(sent.Finish.fGoalTimeAry[1], vx::SRaceLinkRecord::NO_TIME);
    EXPECT_EQ(sent.Branch.fOdoAry[0], 46000.0f);
    EXPECT_EQ(sent.fBranchOdo, 47000.0f);
    EXPECT_EQ(sent.eBranchState, 1);
    // The link belongs to the fixture and is destroyed after the test, while the binding is
    // static. Without this the facade would keep a pointer to a dead object. The race records are
    // reset for the same reason: later tests share them.
    vx::CLinx::Bind(nullptr);
    vx::CRaceLink::Init(0);
}

}  // namespace
