/*
 * Drives a player over a two-way split and checks how the branch gets chosen: by the player's
 * lateral position, by the seed near the goal, or from the records of two linked cabinets. The
 * fixture builds three areas and then initialises the junction, the player, the vehicle ids, the
 * race link and the branch rules. Branch state, link records and ids are static and outlive a
 * test, so SetUp resets them. One CBranch::Exec call is one step, and ReferAreaNext returns the
 * chosen area, or null before the decision.
 */
#include "Zevi/vxCBranch.h"

#include "Zevi/Area/vxCAreaProcessorJunction.h"
#include "Zevi/Area/vxTestCourse.h"
#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCRaceLink.h"
#include "Zevi/vxCSlit.h"

#include <gtest/gtest.h>

namespace {

using vx::CBranch;

// Area a splits at its end into b (first branch) and d (second); the decide line lies 3 m
// before a's end.
class Junction : public ::testing::Test {
protected:
    void SetUp() override {
        a = course.AddArea({{50000.0f, 0.0f}});
        b = course.AddArea({{50000.0f, 0.0f}});
        d = course.AddArea({{50000.0f, 0.0f}});
        a->pNext = b;
        a->pNext2 = d;
        b->pPrev = a;
        d->pPrev = a;
        junction.Init(a);
        player.Init(junction);
        SConfigFriend friends;
        friends.nOwnPcbId = 0;
        friends.bPresent[0] = 1;
        // Marks pcb 1 present only in the linked fixture, matching the peer count handed to
        // CRaceLink::Init below.
        friends.bPresent[1] = linked ? 1 : 0;
        ASSERT_TRUE(vx::CIdExc::Init(friends, SConfigTarget{}));
        vx::CRaceLink::Init(linked ? 1 : 0);
        CBranch::Init(0x12345678);
    }

    // Drives the player along a at the given PX up to odo, one branch step per metre.
    void DriveTo(float odo, float px, float goal = 1e9f) {
        // Each call restarts at 40 m, so a second DriveTo replays the approach. It stops at the
        // last whole metre within odo: 47500 ends with a step at 47000.
        for (float o = 40000.0f; o <= odo; o += 1000.0f) {
            player.Consist(o, px);
            CBranch::Exec(junction, player, 0, goal);
        }
    }

    bool linked = false;
    vxtest::CTestCourse course;
    vx::SAreaData* a = nullptr;
    vx::SAreaData* b = nullptr;
    vx::SAreaData* d = nullptr;
    vx::CAreaProcessorJunction junction;
    vx::CSlit player;
};

TEST_F(Junction, AloneTheOwnLateralPositionDecidesOneStepAfterCrossing) {
    player.SetFirst(a, 40000.0f, 0.0f, 3000.0f);
    DriveTo(47000.0f, 3000.0f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_Not);
    DriveTo(48000.0f, 3000.0f);  // past the line (47 m)
    EXPECT_EQ(CBranch::eState, vx::EBranchState_SelfCrs);
    EXPECT_FLOAT_EQ(vx::CRaceLink::GetSend()->fBranchOdo, 47000.0f);
    // The record holds a scaled lateral, not millimetres: a PX of 3000 becomes 0.4.
    EXPECT_NEAR(vx::CRaceLink::GetSend()->Branch.fLatAry[0], 0.4f, 1e-4f);
    EXPECT_EQ(junction.ReferAreaNext(player.AreaInfo), nullptr);
    CBranch::Exec(junction, player, 0, 1e9f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_WaitAll);
    EXPECT_EQ(junction.ReferAreaNext(player.AreaInfo), d);  // right of the split
    CBranch::Exec(junction, player, 0, 1e9f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_Not);
    EXPECT_EQ(vx::CRaceLink::GetSend()->eBranchState, vx::EBranchState_Not);
    EXPECT_FALSE(CBranch::bAutoDecided);
}

TEST_F(Junction, NearTheGoalTheSeedDecidesAtOnce) {
    player.SetFirst(a, 40000.0f, 0.0f, 3000.0f);
    // One step at 40 m, well before the decide line at 47 m, already decides. The seed is even, so
    // b is taken although a PX of 3000 would choose d by position.
    DriveTo(40000.0f, 3000.0f, 400000.0f);
    EXPECT_TRUE(CBranch::bAutoDecided);
    EXPECT_EQ(junction.ReferAreaNext(player.AreaInfo), b);  // even seed: first branch
    SetUp();
    // Must follow SetUp, which seeds with an even number. The odd seed picks d, against the
    // left-hand PX of -3000.
    CBranch::Init(0x12345679);
    player.SetFirst(a, 40000.0f, 0.0f, -3000.0f);
    DriveTo(40000.0f, -3000.0f, 47000.0f - 499000.0f);
    EXPECT_EQ(junction.ReferAreaNext(player.AreaInfo), d);
    EXPECT_STREQ(CBranch::Name_FromState(7), "[TRMNL]");
}

class LinkedJunction : public Junction {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which reads it to configure the ids and the link.
        linked = true;
        Junction::SetUp();
    }
};

TEST_F(LinkedJunction, TheCabinetsAverageAndTheLeadingCarsSideDecides) {
    vx::SRaceLinkRecord* peer = vx::CRaceLink::GetRecv(0);
    peer->eBranchState = vx::EBranchState_Not;
    peer->bSelfValid = true;
    peer->fSelfOdo = 48000.0f;
    player.SetFirst(a, 40000.0f, 0.0f, 3000.0f);
    DriveTo(47500.0f, 3000.0f);
    ASSERT_EQ(CBranch::eState, vx::EBranchState_SelfCrs);
    EXPECT_FLOAT_EQ(vx::CRaceLink::GetSend()->Branch.fOdoAry[1], 48000.0f);
    for (int i = 0; i < 5; ++i) {  // the peer has not crossed: wait
        CBranch::Exec(junction, player, 0, 1e9f);
        ASSERT_EQ(CBranch::eState, vx::EBranchState_SelfCrs);
    }
    // Own car's laterals of 0.4 and 0.35 average to 0.375, which would choose d. Getting b
    // therefore shows that the leading car's average of -0.4 decided.
    peer->eBranchState = vx::EBranchState_SelfCrs;
    peer->Branch.fOdoAry[0] = 47400.0f;
    peer->Branch.fLatAry[0] = 0.35f;
    peer->Branch.fOdoAry[1] = 48000.0f;
    peer->Branch.fLatAry[1] = -0.8f;
    CBranch::Exec(junction, player, 0, 1e9f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_WaitAll);
    // pcb 1 leads on average: its lateral (0 here, -0.8 there) averages left of the split.
    EXPECT_EQ(junction.ReferAreaNext(player.AreaInfo), b);
    CBranch::Exec(junction, player, 0, 1e9f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_WaitAll);  // the peer still in SelfCrs
    peer->eBranchState = vx::EBranchState_WaitAll;
    CBranch::Exec(junction, player, 0, 1e9f);
    EXPECT_EQ(CBranch::eState, vx::EBranchState_Not);
}

}  // namespace
