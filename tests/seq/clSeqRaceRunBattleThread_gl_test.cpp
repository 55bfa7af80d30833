// The free run's battle race in its fiber slot over a scripted link, the race engine's play state
// scripted: the start waits at join state 20 for every member without a time limit, starts 15
// frames after the last arrives, and tells the members join state 22 at the goal or time-up and
// when it ends.
#include "seq/clSeqRaceRunBattleThread.h"

#include "network/clProtocolGameData.h"
#include "seq/RaceThreadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class RaceRunBattleTest : public nsRaceThreadTest::RaceThreadFixture {
protected:
    void SetUp() override {
        RaceThreadFixture::SetUp();
        clNet& link = *clNet::getInstance();
        link.setPcbId(0);
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) link.setAllow(pcb);
        link.setOwnChangeObserverForTest([this](char const* field, int value) {
            m_published.push_back({field, value});
        });
        clGame& game = *clGame::getInstance();
        game.m_mode = enGameMode_Battle;
        game.m_battle_bits = 0x3;
        WritePaths(100);  // a short finish camera: L = 98
    }
    void TearDown() override {
        clNet::getInstance()->setOwnChangeObserverForTest(nullptr);
        RaceThreadFixture::TearDown();
    }
    static void Partner(int pcb, int state) {
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(state));
        clNet::getInstance()->setPeerForTest(pcb, true, record);
    }
    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }

    // Runs the race's fiber frame by frame (at most `limit`), calling `before(frame)` ahead of each
    // frame; the own join state after each frame, up to the frame in which the fiber ended.
    std::vector<int> Run(int limit, std::function<void(int)> const& before = nullptr) {
        clSeqRaceRunBattleThread* const race = Fibers().Launch<clSeqRaceRunBattleThread>();
        EXPECT_NE(race, nullptr);
        m_mask = race != nullptr ? race->GetMemberMask() : 0;
        std::vector<int> join;
        for (int frame = 0; frame < limit && Fibers().GetMember() != 0; ++frame) {
            if (before) before(frame);
            Fibers().Run();
            join.push_back(clGame::getInstance()->m_scene);
        }
        return join;
    }
    static int FirstOf(std::vector<int> const& join, int state) {
        for (std::size_t i = 0; i < join.size(); ++i) {
            if (join[i] == state) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::pair<std::string, int>> m_published;
    int m_mask = 0;
};

TEST_F(RaceRunBattleTest, TheStartHoldsAtJoin20UntilEveryMemberShowsItThenStarts15FramesLater) {
    constexpr int ARRIVES = 40;  // the other member shows join state 20 from this frame on
    Partner(1, 14);
    std::vector<int> const join = Run(80, [](int frame) {
        if (frame == ARRIVES) Partner(1, clSeqRaceRunBattleThread::JOIN_WAIT);
    });
    EXPECT_EQ(m_mask, 0x3) << "the play's members";
    EXPECT_EQ(FirstOf(join, clSeqRaceRunBattleThread::JOIN_WAIT), 0);
    for (int frame = 0; frame < ARRIVES + clSeqRaceRunBattleThread::SETTLE_FRAMES; ++frame) {
        EXPECT_EQ(join[static_cast<std::size_t>(frame)], clSeqRaceRunBattleThread::JOIN_WAIT) << frame;
    }
    EXPECT_EQ(FirstOf(join, clSeqRaceRunBattleThread::JOIN_RACE), ARRIVES + clSeqRaceRunBattleThread::SETTLE_FRAMES);
    EXPECT_EQ(m_script.frame, 80 - (ARRIVES + clSeqRaceRunBattleThread::SETTLE_FRAMES))
        << "the engine steps from the start on, not before";
}

TEST_F(RaceRunBattleTest, AMemberThatNeverArrivesKeepsTheRaceWaiting) {
    Partner(1, 14);
    std::vector<int> const join = Run(300);
    EXPECT_EQ(FirstOf(join, clSeqRaceRunBattleThread::JOIN_RACE), -1);
    EXPECT_EQ(join.back(), clSeqRaceRunBattleThread::JOIN_WAIT);
    EXPECT_EQ(m_script.frame, 0);
}

TEST_F(RaceRunBattleTest, AnEmptyMemberMaskStartsAfterOneFramePlus15) {
    clGame::getInstance()->m_battle_bits = 0;
    std::vector<int> const join = Run(30);
    EXPECT_EQ(FirstOf(join, clSeqRaceRunBattleThread::JOIN_RACE), 1 + clSeqRaceRunBattleThread::SETTLE_FRAMES);
}

TEST_F(RaceRunBattleTest, Join22ComesInTheFrameOfTheGoalOrTimeUpAndAtTheEnd) {
    struct stCase {
        char const* name;
        int endState;
    };
    for (stCase const c : {stCase{"goal", vx::EPlayState_Goal}, stCase{"time-up", vx::EPlayState_TimeUp}}) {
        SCOPED_TRACE(c.name);
        m_published.clear();
        m_script.frame = 0;
        constexpr int END_AT = 20;  // the engine's race frame of the goal or time-up
        int const endState = c.endState;
        m_script.state = [endState](int frame) {
            return frame < 5 ? vx::EPlayState_CountDown : frame < END_AT ? vx::EPlayState_Run : endState;
        };
        clGame::getInstance()->m_battle_bits = 0;
        std::vector<int> const join = Run(1000);
        int const start = FirstOf(join, clSeqRaceRunBattleThread::JOIN_RACE);
        ASSERT_GT(start, 0);
        EXPECT_EQ(FirstOf(join, clSeqRaceRunBattleThread::JOIN_END), start + END_AT)
            << "in the frame the engine reports it";
        ASSERT_FALSE(m_published.empty());
        EXPECT_EQ(m_published.back(), (std::pair<std::string, int>("single", 0))) << "the last word to the link";
        bool endTold = false;
        bool playOff = false;
        for (auto const& [field, value] : m_published) {
            endTold = endTold || (field == "join" && value == clSeqRaceRunBattleThread::JOIN_END);
            playOff = playOff || (field == "play" && value == 0);
        }
        EXPECT_TRUE(endTold);
        EXPECT_TRUE(playOff);
        EXPECT_FALSE(clGame::getInstance()->m_race_running);
        int const frames = static_cast<int>(join.size());
        if (endState == vx::EPlayState_TimeUp) {
            EXPECT_NEAR(frames - (start + END_AT), 157, 4) << "about 156 frames after time-up";
        } else {
            EXPECT_NEAR(frames - (start + END_AT), 100, 3) << "the finish camera's 99 frames";
        }
    }
}

}  // namespace
