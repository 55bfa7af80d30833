// The battle wait through its launcher under the frame loop, with the harness's link never
// started and the partners' published records set by the test: the settle and the fixed pause
// after every member shows join state 18, at two frame rates, and the partners' players handed
// to their race entries once the screen is gone.
#include "seq/ScreenHarness.h"

#include "network/clProtocolGameData.h"
#include "seq/clSeqWaitBattleThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using GD = clProtocolGameData;

constexpr int BUDGET = 1500;

class WaitBattle : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        game()->m_mode = enGameMode_Battle;
        game()->m_battle_bits = 0b0111;
        game()->m_course = enGameCourseId_Chicago;
    }
    static clNet* net() { return clNet::getInstance(); }
    // Partner `pcb` as its link shows it: its join state, course vote and joined player.
    static void Partner(int pcb, int joinState) {
        GD record;
        record.setBit(GD::FLAGS, 4, true);  // playing
        record.setBit(GD::FLAGS, 7, true);
        record.set16(GD::JOIN_STATE, static_cast<uint16_t>(joinState));
        record.set8(GD::COURSE, static_cast<uint8_t>(enGameCourseId_London));
        record.set8(GD::WIN_COUNT + 1, static_cast<uint8_t>(pcb + 4));  // car
        for (int part = 0; part < 7; ++part) {
            record.set8(GD::WIN_COUNT + 2 + part, static_cast<uint8_t>(pcb * 10 + part + 1));
        }
        for (int digit = 0; digit < 12; ++digit) {
            record.set8(GD::JOIN_PIN + digit, static_cast<uint8_t>((pcb + digit) % 10));
        }
        net()->setPeerForTest(pcb, true, record);
    }
    nsAudio::SNDRecord::stCall FadeOut() const {
        for (auto const& call : sound.calls()) {
            if (call.kind == nsAudio::SNDRecord::STREAM_FADE_OUT) return call;
        }
        nsAudio::SNDRecord::stCall none{nsAudio::SNDRecord::STREAM_STOP, -1};
        none.stamp = -1;
        return none;
    }
    int FadeOutFrame() const { return FadeOut().stamp; }
    int FadeOutMs() const { return FadeOut().id; }
    // The frame of the music's fade-out less the frame in which the last member was first seen at 18,
    // running at `rate` frames a second.
    int SettleAndPause(int rate) {
        int const before = clAppSystem::getInstance()->getFrameRate();
        clAppSystem::getInstance()->setFrameRate(rate);
        EXPECT_EQ(rate, clAppSystem::CurrentFrameRate());
        int ownAt18 = -1;
        int arrived = -1;
        Partner(1, 18);
        Partner(2, 14);
        watch = [&](int frame) {
            if (ownAt18 < 0 && game()->m_scene == clSeqWaitBattleThread::JOIN_WAIT) ownAt18 = frame;
            // Cabinet 2 arrives 20 frames after this cabinet has shown 18.
            if (ownAt18 >= 0 && arrived < 0 && frame >= ownAt18 + 20) arrived = frame;
            Partner(1, 18);
            Partner(2, arrived >= 0 ? 18 : 14);
        };
        stRun const run = RunScreen(&SeqWaitBattle, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        EXPECT_EQ((std::vector<int>{18}), PublishedSequence("join"));
        EXPECT_EQ(1000, FadeOutMs()) << "the music fades out over a second";
        clAppSystem::getInstance()->setFrameRate(before);
        return arrived >= 0 && FadeOutFrame() >= 0 ? FadeOutFrame() - arrived : -1;
    }
};

TEST_F(WaitBattle, EndsSixteenFramesAfterTheLastMemberArrivesThenPauses174Frames) {
    EXPECT_EQ(16 + 174, SettleAndPause(60));
}

TEST_F(WaitBattle, ThePauseLastsAsManyFramesAtHalfTheFrameRate) {
    EXPECT_EQ(16 + 174, SettleAndPause(30));
}

TEST_F(WaitBattle, AfterwardsEveryOtherMembersEntryHoldsItsPlayerAndTheOwnEntryIsUntouched) {
    stGamePlayer& own = ownEntry();
    own.m_car_id = 3;
    own.m_transmission = 2;
    stGamePlayer const ownBefore = own;
    game()->m_entry[3].m_car_id = 1;
    // The course vote reads the partners' records when the screen is built.
    Partner(1, 18);
    Partner(2, 18);
    watch = [&](int) {
        Partner(1, 18);
        Partner(2, 18);
    };
    stRun const run = RunScreen(&SeqWaitBattle, BUDGET);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(enGameCourseId_London, game()->m_course) << "two London votes beat the own cabinet's";
    for (int pcb : {1, 2}) {
        stGamePlayer const& entry = game()->m_entry[static_cast<std::size_t>(pcb)];
        EXPECT_EQ(2 + pcb, entry.m_player) << pcb;
        EXPECT_EQ(pcb + 4, entry.m_car_id) << pcb;
        EXPECT_EQ(pcb * 10 + 1, static_cast<int>(entry.m_parts.m_color)) << pcb;
        EXPECT_EQ(pcb * 10 + 7, static_cast<int>(entry.m_parts.m_wheel)) << pcb;
        EXPECT_EQ(1, entry.m_transmission) << "gearbox AT";
        EXPECT_TRUE(entry.m_racing) << "the rival marker shows it";
        for (int digit = 0; digit < 12; ++digit) {
            EXPECT_EQ((pcb + digit) % 10, entry.m_pin[static_cast<std::size_t>(digit)]) << pcb;
        }
    }
    EXPECT_EQ(ownBefore.m_car_id, own.m_car_id);
    EXPECT_EQ(ownBefore.m_transmission, own.m_transmission);
    EXPECT_EQ(ownBefore.m_player, own.m_player);
    EXPECT_FALSE(own.m_racing);
    EXPECT_EQ(1, game()->m_entry[3].m_car_id) << "a non-member's entry is left alone";
    EXPECT_EQ(0, game()->m_entry[3].m_player);
    EXPECT_EQ(1, game()->m_battle_seed) << "the stored seed 0 plus one";
}

TEST_F(WaitBattle, ShowsWhichRangeOfItsAnimationPlays) {
    watch = [&](int) {
        Partner(1, 18);
        Partner(2, 18);
    };
    // Intro (frames 0-29), loop (from 30 until 16 + 174 frames after the members were seen), outro
    // (the last 30): red at the left, green in the middle, blue at the right.
    for (int const frame : {10, 100, 235}) CaptureFrame(frame);
    stRun const run = RunScreen(&SeqWaitBattle, BUDGET);
    ASSERT_FALSE(run.overran);
    ASSERT_GT(run.frames, 235);
    SavePicture(100, "wait_battle_loop");
    struct stProbe {
        int frame;
        int x;
        int channel;  // 0 red, 1 green, 2 blue
    };
    for (stProbe const p : {stProbe{10, 330, 0}, stProbe{100, 730, 1}, stProbe{235, 1130, 2}}) {
        for (int const x : {330, 730, 1130}) {
            stRGBA const c = At(p.frame, x, 640);
            int const value = p.channel == 0 ? c.r : (p.channel == 1 ? c.g : c.b);
            if (x == p.x) {
                EXPECT_GT(value, 90) << "frame " << p.frame << " at " << x;
            } else {
                EXPECT_LT(c.r + c.g + c.b, 30) << "frame " << p.frame << " at " << x;
            }
        }
    }
}

}  // namespace
