// The rival-car display screen through its launcher under the frame loop, with the harness's link
// never started and the other cabinets' published records set by the test: a cabinet alone turns
// the play single and runs straight on; a cabinet showing join state 15 before the entry wait
// counts as ready; the screen shows the common background, the title and the own car.
#include "seq/ScreenHarness.h"

#include "network/clProtocolGameData.h"
#include "seq/MenuCarScreenManagers.h"
#include "seq/clSeqWaitRivalCarThread.h"

#include <gtest/gtest.h>

namespace {

using GD = clProtocolGameData;

constexpr int BUDGET = 800;

class WaitRivalCar : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_managers.Create(170, 96);
        ownEntry().m_car_id = 3;
        game()->m_mode = enGameMode_Battle;
        net()->setBattleEntry(true);
    }
    void TearDown() override {
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }
    static clNet* net() { return clNet::getInstance(); }
    static void Partner(int pcb, int joinState) {
        GD record;
        record.setBit(GD::FLAGS, 4, true);  // playing
        record.setBit(GD::FLAGS, 7, true);  // entered the battle
        record.set16(GD::JOIN_STATE, static_cast<uint16_t>(joinState));
        net()->setPeerForTest(pcb, true, record);
    }

    MenuCarScreenManagers m_managers;
};

TEST_F(WaitRivalCar, ACabinetAloneTurnsThePlaySingleAndRunsStraightOn) {
    CaptureFrame(150);
    stRun const run = RunScreen(&SeqWaitRivalCar, BUDGET);
    SavePicture(150, "wait_rival_car_screen");
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(enGameMode_Single, game()->m_mode);
    EXPECT_EQ((std::vector<int>{1}), PublishedSequence("single"));
    EXPECT_EQ(0b0001, game()->m_battle_bits) << "the own cabinet was seen ready";
    EXPECT_EQ(0b0001, game()->m_battle_bits_old);
    EXPECT_EQ((std::vector<int>{14, 15, 16}), PublishedSequence("join"));
    EXPECT_EQ((std::vector<int>{1}), PublishedSequence("battlePcbBit"));
    EXPECT_EQ(0, PublishedSequence("battleEntry").back()) << "the entry is cleared at the end";
    EXPECT_EQ(1u, OneshotFrames(clSeqWaitRivalCarThread::VOICE).size());
    EXPECT_EQ(255u, net()->getFaceData(0).get32(0)) << "the own face record";
    // Fade-in 60, title 60, then the loop: the common background everywhere, the car in the middle.
    EXPECT_GT(LitSamples(150, 0, 0, 300, 768), 1000) << "the background";
    EXPECT_GT(LitSamples(150, 500, 200, 900, 500), 500) << "the car";
}

TEST_F(WaitRivalCar, ACabinetShowing15BeforeTheEntryWaitCountsAsReady) {
    Partner(2, 15);
    watch = [](int) { Partner(2, 15); };
    stRun const run = RunScreen(&SeqWaitRivalCar, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(enGameMode_Battle, game()->m_mode) << "two cabinets: still a battle";
    EXPECT_EQ(0b0101, game()->m_battle_bits);
    EXPECT_EQ((std::vector<int>{0b0101}), PublishedSequence("battlePcbBitOld"));
    EXPECT_TRUE(PublishedSequence("single").empty());
}

TEST_F(WaitRivalCar, TheMaskWaitHoldsUntilEveryMemberShows15) {
    watch = [](int frame) {
        // Cabinet 1 enters at 14 and moves to 15 only from frame 300 on.
        Partner(1, frame >= 300 ? 15 : 14);
    };
    stRun const run = RunScreen(&SeqWaitRivalCar, BUDGET);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0b0011, game()->m_battle_bits);
    int done = -1;
    for (auto const& join : Published("join")) {
        if (join.first == clSeqWaitRivalCarThread::JOIN_DONE) done = join.second;
    }
    // The outro (40 frames) and the fade-out (60) follow the release.
    EXPECT_GE(done, 300 + 100) << "the outro starts only once cabinet 1 shows 15";
}

}  // namespace
