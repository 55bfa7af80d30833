#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/LinkedCabinet.h"
#include "Zevi/LxMemoryNet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using vxtest::LinkedCabinet;
using vxtest::LxMemoryNet;

constexpr int FPS = 60;

// How far a linked car is shown from where its cabinet has it, over the frames of a race.
struct Miss {
    float fMax = 0.0f;       // mm
    double fSum = 0.0;       // mm
    int nFrames = 0;
    float Mean() const { return nFrames > 0 ? static_cast<float>(fSum / nFrames) : 0.0f; }
    void Add(float d) {
        fMax = std::max(fMax, d);
        fSum += d;
        ++nFrames;
    }
};

// Two to four cabinets racing on one city over an in-memory LAN, each with the others as linked
// cars. Cabinet k starts 20 m behind cabinet k - 1.
class LinkedRace {
public:
    LinkedRace(int cabinets, LxMemoryNet::Faults faults) : net(faults) {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        vx::SAreaData const* const area = vx::StageAry[vx::EStage_Chicago].pAreaList[0];
        for (int pcb = 0; pcb < cabinets; ++pcb) {
            std::vector<int> peers;
            for (int other = 0; other < cabinets; ++other) {
                if (other != pcb) peers.push_back(other);
            }
            cab.push_back(std::make_unique<LinkedCabinet>(net, pcb, peers, loop, area, 90000.0f - 20000.0f * pcb,
                                                          0.0f));
        }
    }

    // One frame of every cabinet that still runs, then one frame on the wire.
    void Frame() {
        for (auto& c : cab) {
            if (running[static_cast<std::size_t>(c->nPcb)]) c->Step();
        }
        net.Tick();
    }

    geo::CVector3 Truth(int pcb) const { return cab[static_cast<std::size_t>(pcb)]->car.machine->vBodyDisp; }

    // Where viewer shows the car of its k-th peer, and where that car really is.
    float Distance(int viewer, int k) const {
        LinkedCabinet const& v = *cab[static_cast<std::size_t>(viewer)];
        int const peer = v.link.GetPcb(k).nPcbId;
        geo::CVector3 const d = v.rivals[static_cast<std::size_t>(k)]->GetRecord().vPos - Truth(peer);
        return d.Length();
    }

    // The same for the last packet as it arrived, without dead reckoning.
    float DistanceUnreckoned(int viewer, int k) const {
        LinkedCabinet const& v = *cab[static_cast<std::size_t>(viewer)];
        int const peer = v.link.GetPcb(k).nPcbId;
        geo::CVector3 const d = v.link.GetPcb(k).GetLastGood().Self.vPos - Truth(peer);
        return d.Length();
    }

    // How far the link's dead reckoning time (s) is from the true age of the held packet: the
    // frames its cabinet has stepped since it sent it. The shown car is off by about this time
    // times the car's speed.
    float TimeMiss(int viewer, int k) const {
        LinkedCabinet const& v = *cab[static_cast<std::size_t>(viewer)];
        vx::CLxPcb const& pcb = v.link.GetPcb(k);
        int const sentSince = cab[static_cast<std::size_t>(pcb.nPcbId)]->link.GetCnt() - 1 - pcb.GetRecv().nCnt;
        return std::fabs(pcb.Comp_GetCompTime() - static_cast<float>(sentSince) / FPS);
    }

    bool AllRacing() const {
        return std::all_of(cab.begin(), cab.end(), [](auto const& c) { return c->raceFrames > 0; });
    }

    LxMemoryNet net;
    vx::CAreaProcessorLoop loop;
    std::vector<std::unique_ptr<LinkedCabinet>> cab;
    std::array<bool, 4> running{true, true, true, true};
};

// The LAN of these races: 1 to 4 frames on the wire, a tenth of the copies lost, a tenth
// duplicated; copies overtake each other.
LxMemoryNet::Faults RoughLan(uint32_t seed) {
    LxMemoryNet::Faults f;
    f.minDelay = 1;
    f.maxDelay = 4;
    f.lossPercent = 10;
    f.duplicatePercent = 10;
    f.seed = seed;
    return f;
}

struct RaceCase {
    int cabinets;
    uint32_t seed;
};

class LinkedRaceOverRoughLan : public ::testing::TestWithParam<RaceCase> {};

// Every cabinet completes the handshake within a few frames, then races 25 s over a LAN that
// delays, loses, duplicates and reorders the packets. After the first 10 s (the link's delay
// estimate averages over about 150 frames) every cabinet shows every other cabinet's car where
// that cabinet has it, up to the error the link's dead reckoning allows: the car's speed times
// the miss of the link's time estimate, plus 0.1 m for the change of the car's motion over the
// reckoned time. On average the cars are shown within 0.25 m, a fraction of what the last packet
// alone would show, and the time estimate misses the packets' true age by under a third of a frame.
TEST_P(LinkedRaceOverRoughLan, EachCabinetSeesTheOthersWhereTheyAre) {
    int const n = GetParam().cabinets;
    LinkedRace race(n, RoughLan(GetParam().seed));
    for (int f = 0; f < 60 && !race.AllRacing(); ++f) race.Frame();
    ASSERT_TRUE(race.AllRacing()) << "the handshake did not complete";
    for (auto const& c : race.cab) EXPECT_LT(c->waitFrames, 30);

    Miss shown;
    Miss unreckoned;
    Miss beyondEstimate;
    Miss timeMiss;  // frames
    float topSpeed = 0.0f;
    for (int f = 0; f < 25 * FPS; ++f) {
        race.Frame();
        if (f < 10 * FPS) continue;
        for (int viewer = 0; viewer < n; ++viewer) {
            for (int k = 0; k < n - 1; ++k) {
                float const d = race.Distance(viewer, k);
                float const miss = race.TimeMiss(viewer, k);
                float const speed =
                    race.cab[static_cast<std::size_t>(viewer)]->link.GetPcb(k).GetRecv().Self.vVel.Length();
                shown.Add(d);
                unreckoned.Add(race.DistanceUnreckoned(viewer, k));
                timeMiss.Add(miss * FPS);
                beyondEstimate.Add(std::max(0.0f, d - speed * miss));
            }
        }
        for (auto const& c : race.cab) topSpeed = std::max(topSpeed, c->car.machine->vVel.Length());
    }
    EXPECT_GT(race.net.lost, 0);
    EXPECT_GT(race.net.duplicated, 0);
    EXPECT_GT(race.net.overtaken, 0);
    EXPECT_GT(topSpeed, 27777.0f) << "the cars did not reach 100 km/h";
    for (auto const& c : race.cab) {
        EXPECT_EQ(c->port.linkLost, 0);
        EXPECT_FALSE(c->link.CheckTimeOut());
    }
    EXPECT_LT(beyondEstimate.fMax, 100.0f);
    EXPECT_LT(timeMiss.Mean(), 0.3f);
    EXPECT_LT(shown.Mean(), 250.0f);
    EXPECT_LT(shown.Mean(), unreckoned.Mean() * 0.25f);
    std::printf("%d cabinets: shown within %.0f mm (mean %.0f mm, the last packet alone %.0f mm); beyond the "
                "time estimate's error %.0f mm; time estimate off by %.2f frames on average\n",
                n, shown.fMax, shown.Mean(), unreckoned.Mean(), beyondEstimate.fMax, timeMiss.Mean());
}

INSTANTIATE_TEST_SUITE_P(Cabinets, LinkedRaceOverRoughLan,
                         ::testing::Values(RaceCase{2, 11}, RaceCase{3, 23}, RaceCase{4, 37}),
                         [](::testing::TestParamInfo<RaceCase> const& info) {
                             return std::to_string(info.param.cabinets) + "Cabinets";
                         });

// A cabinet that stops sending in the middle of the race: the others race on and show its car
// standing where its last packet put it (moved on by the estimated delay only), and after 20 s of
// silence their links give up with the network error, once.
TEST(LinkedRaceWithSilentPeer, OthersRaceOnThenGiveUpWithTheNetworkError) {
    LinkedRace race(3, RoughLan(5));
    for (int f = 0; f < 60 && !race.AllRacing(); ++f) race.Frame();
    ASSERT_TRUE(race.AllRacing());
    for (int f = 0; f < 5 * FPS; ++f) race.Frame();

    race.net.Mute(2, true);
    race.running[2] = false;
    for (int f = 0; f < FPS; ++f) race.Frame();
    // The viewers' peer index of cabinet 2 is 1 (peers in pcb order, the own left out).
    geo::CVector3 const standing0 = race.cab[0]->rivals[1]->GetRecord().vPos;
    geo::CVector3 const standing1 = race.cab[1]->rivals[1]->GetRecord().vPos;
    geo::CVector3 const last = race.cab[0]->link.GetPcb(1).GetLastGood().Self.vPos;
    EXPECT_LT((standing0 - last).Length(), 2000.0f) << "at most the delay's worth past the last packet";
    int const racedBefore = race.cab[0]->raceFrames;
    geo::CVector3 const ownBefore = race.Truth(0);

    int const silenceLimit = 20 * FPS;
    for (int f = FPS; f < silenceLimit - 10; ++f) race.Frame();
    for (int viewer : {0, 1}) {
        EXPECT_EQ(race.cab[static_cast<std::size_t>(viewer)]->port.linkLost, 0) << "too early";
    }
    EXPECT_LT((race.cab[0]->rivals[1]->GetRecord().vPos - standing0).Length(), 1.0f) << "the car stands";
    EXPECT_LT((race.cab[1]->rivals[1]->GetRecord().vPos - standing1).Length(), 1.0f);
    EXPECT_GT(race.cab[0]->raceFrames, racedBefore + 15 * FPS) << "the race goes on";
    EXPECT_GT((race.Truth(0) - ownBefore).Length(), 100000.0f) << "the own car keeps driving";
    EXPECT_LT(race.Distance(0, 0), 1200.0f) << "the peer that still sends is still shown where it is";

    for (int f = 0; f < 2 * FPS; ++f) race.Frame();
    for (int viewer : {0, 1}) {
        LinkedCabinet const& v = *race.cab[static_cast<std::size_t>(viewer)];
        EXPECT_EQ(v.port.linkLost, 1);
        EXPECT_TRUE(v.link.CheckTimeOut());
    }
}

// A cabinet whose race is over (Goal) may stop sending: the others keep its car where it finished
// and race on without a time-out.
TEST(LinkedRaceWithSilentPeer, AFinishedCabinetMayStopSending) {
    LinkedRace race(2, RoughLan(9));
    for (int f = 0; f < 60 && !race.AllRacing(); ++f) race.Frame();
    ASSERT_TRUE(race.AllRacing());
    race.cab[1]->state.eState = vx::EPlayState_Goal;
    for (int f = 0; f < FPS; ++f) race.Frame();
    race.net.Mute(1, true);
    race.running[1] = false;
    for (int f = 0; f < 30 * FPS; ++f) race.Frame();
    EXPECT_EQ(race.cab[0]->port.linkLost, 0);
    EXPECT_FALSE(race.cab[0]->link.CheckTimeOut());
    EXPECT_EQ(race.cab[0]->link.GetPcb(0).GetRecv().eState, vx::EPlayState_Goal);
}

// A cabinet that never starts its race: the others stay in "Link Waiting", their cars on the
// grid, until the race's handshake time-out runs out with the network error.
TEST(LinkedRaceHandshake, APeerThatNeverAnswersEndsTheWaitWithTheNetworkError) {
    LinkedRace race(3, RoughLan(3));
    race.running[2] = false;
    geo::CVector3 const grid = race.Truth(0);
    int const timeOut = static_cast<int>(vx::CSeq::LINK_ACK_TIMEOUT) * FPS;
    for (int f = 0; f < timeOut - 5; ++f) race.Frame();
    for (int viewer : {0, 1}) {
        LinkedCabinet const& v = *race.cab[static_cast<std::size_t>(viewer)];
        EXPECT_EQ(v.raceFrames, 0);
        EXPECT_EQ(v.port.linkLost, 0);
        EXPECT_TRUE(v.link.GetPcb(0).Ack_IsOk()) << "the cabinets that answer finish their handshake";
        EXPECT_FALSE(v.link.GetPcb(1).Ack_IsOk());
    }
    EXPECT_EQ((race.Truth(0) - grid).Length(), 0.0f);
    for (int f = 0; f < 10; ++f) race.Frame();
    for (int viewer : {0, 1}) {
        LinkedCabinet const& v = *race.cab[static_cast<std::size_t>(viewer)];
        EXPECT_EQ(v.port.linkLost, 1);
        EXPECT_TRUE(v.link.CheckTimeOut());
        EXPECT_EQ(v.raceFrames, 0);
    }
}

}  // namespace
