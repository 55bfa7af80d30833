// The HUD elements' segments, sounds and values, on the sample animations (no drawing).
#include "race_console/clFotavi_Pos.h"
#include "race_console/clRaceReady.h"
#include "race_console/clRemainFt.h"
#include "race_console/clRemainKiloMeter.h"
#include "race_console/clRemainMile.h"
#include "race_console/clTachoMeter.h"
#include "race_console/clTimeUpCount.h"

#include "audio/SNDInterface.h"
#include "common/clSpriteAnime.h"
#include "race_console/RaceConsoleTables.h"
#include "race_console/HudFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nsAudio::SNDRecord;

// Each test gets a HudWorld of its own, so the play state, the player store and the sound record
// start fresh. World's constructor also switches to a temporary working directory, which is why
// relative paths in the tests reach that world's files. Tests set the play state through
// world.game first, then build or update an element and read back its animation frame, its value
// or the recorded sounds.
class HudElements : public ::testing::Test {
protected:
    void SetDistance(float metres) { world.game->m_info_play.fGoalDistance = metres; }
    // Updates until the condition holds; false after the limit.
    template <typename Step, typename Done>
    static bool UpdateUntil(Step step, Done done, int limit = 2000) {
        // The condition is tested before each step, so one that already holds costs no step. The
        // check after the loop counts the result of the last permitted step.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    HudWorld world;
};

TEST_F(HudElements, ACourseTakesItsCityIntroAndAnIdOutsideOneToFourTheNearest) {
    struct stCase {
        int course;
        int anime;
    };
    // Animation numbers don't rise with the course: 1 gives 32, 2 gives 33, 3 gives 31 and 4 gives
    // 30. Course 7 is held to 4 and so gives 30; course 0 is held to 1 and gives 32.
    for (stCase const c : {stCase{1, 32}, stCase{2, 33}, stCase{3, 31}, stCase{4, 30}, stCase{7, 30}, stCase{0, 32}}) {
        clRaceReady ready(c.course);
        EXPECT_EQ(c.anime, ready.getCity()->getAnimeNumber()) << c.course;
        EXPECT_EQ(29, ready.getStart()->getAnimeNumber());
        EXPECT_TRUE(ready.getStart()->isHidden());
    }
}

TEST_F(HudElements, TheCityIntroPlaysEachCourseSoundOnceAtItsFrameThenReadySetGoOnceAndHides) {
    clRaceReady ready(3);
    EXPECT_EQ(20, ready.firstSoundFrame());
    EXPECT_EQ(70, ready.secondSoundFrame());
    ready.SetAnime();
    std::vector<std::pair<int, int>> played;  // one-shot, city frame when it played
    ASSERT_TRUE(UpdateUntil(
        [&] {
            // Read before Update, which may move the animation on: a sound is paired with the
            // frame its update began from.
            int const frame = ready.getCity()->getFrame();
            std::size_t const before = world.sounds.calls().size();
            ready.Update();
            // One update may add several calls, so everything past the old size is taken, not just
            // the last entry.
            for (std::size_t i = before; i < world.sounds.calls().size(); ++i) {
                played.emplace_back(world.sounds.calls()[i].id, frame);
            }
        },
        [&] { return ready.getStart()->getMode() == 5; }));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{31, 20}, {36, 70}}), played);
    int lastSoundFrame = -1;
    ASSERT_TRUE(UpdateUntil(
        [&] {
            // The counter may stand still between updates but must not fall back; starting from -1
            // lets a first value of 0 pass.
            EXPECT_GE(ready.GetSoundFrame(), lastSoundFrame);
            lastSoundFrame = ready.GetSoundFrame();
            ready.Update();
        },
        [&] { return ready.CheckAnimeEnd(); }));
    EXPECT_GT(lastSoundFrame, 200);
    for (int i = 0; i < 5; ++i) ready.Update();
    EXPECT_TRUE(ready.getStart()->isHidden());
    // Still the two course sounds alone: neither the start animation nor the five updates after
    // its end added or repeated a one-shot.
    EXPECT_EQ((std::vector<int>{31, 36}), world.sounds.oneshots());
}

TEST_F(HudElements, WithoutTheSheetNoCourseSoundPlays) {
    boost::filesystem::remove("data/csv/adjust_2d/menu_param.csv");
    clRaceReady ready(1);
    // Without the sheet both cues would be at frame 0, and that value must not be taken for a cue
    // at the intro's beginning.
    EXPECT_EQ(0, ready.firstSoundFrame());
    ready.SetAnime();
    for (int i = 0; i < 200; ++i) ready.Update();
    EXPECT_TRUE(world.sounds.oneshots().empty());
}

TEST_F(HudElements, TheFeetLayoutFollowsTheDigitCountAndANegativeDistanceShowsZeroInOneDigit) {
    struct stCase {
        double feet;
        int value;
        int layout;
    };
    // The inputs lie half a foot above a whole number so that rounding in the trip through float
    // metres can't tip the truncated value: 1000.5 feet is about 304.95 m and comes back as 1000.
    // The layout is four less the number of digits, so 99 gives 2. The last two cases are held to
    // the ends of the range, 0 and 9999.
    for (stCase const c : {stCase{1234.5, 1234, 0}, stCase{1000.5, 1000, 0}, stCase{999.5, 999, 1}, stCase{100.5, 100, 1},
                           stCase{99.5, 99, 2}, stCase{10.5, 10, 2}, stCase{9.5, 9, 3}, stCase{-50.0, 0, 3},
                           stCase{99999.0, 9999, 0}}) {
        SetDistance(static_cast<float>(c.feet / 3.28084));
        clRemainFt feet;
        feet.Update();
        EXPECT_EQ(c.value, feet.GetValue()) << c.feet;
        EXPECT_EQ(c.layout, feet.GetDigit()) << c.feet;
    }
}

TEST_F(HudElements, AnUnfilledDistanceIsSaturatedNotUndefined) {
    // Only the range is checked for these inputs, since NaN and the infinite value have no whole
    // number of feet to compare with.
    for (float const unfilled : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::infinity(), std::nanf("")}) {
        SetDistance(unfilled);
        clRemainFt feet;
        feet.Update();
        EXPECT_GE(feet.GetValue(), 0);
        EXPECT_LE(feet.GetValue(), 9999);
        clRemainKiloMeter kilo;
        kilo.UpdateKilo(true);
        EXPECT_FALSE(kilo.IsActive());
    }
    // Converting a floating value outside int's range is undefined in C++, so the helper has to
    // stop at the limits first. Inside the range it cuts towards zero: -7.9 becomes -7, not -8.
    EXPECT_EQ(std::numeric_limits<int>::max(), nsRaceConsole::SaturatedTruncate(3.0e38));
    EXPECT_EQ(std::numeric_limits<int>::min(), nsRaceConsole::SaturatedTruncate(-3.0e38));
    EXPECT_EQ(-7, nsRaceConsole::SaturatedTruncate(-7.9));
}

TEST_F(HudElements, TheFeetUnitsAppearEndIsReportedOnce) {
    SetDistance(300.0f);
    clRemainFt feet;
    feet.SetAnime(6, 0, 30);
    int reported = 0;
    // A hundred updates run far past the 30 frames of the appear part, so a report that stayed on
    // after the end would push the sum above 1.
    for (int i = 0; i < 100; ++i) {
        feet.Update();
        reported += feet.CheckAppearAnimeEnd() ? 1 : 0;
    }
    EXPECT_EQ(1, reported);
    feet.SetLoopAnime(2);
    feet.Update();
    // The argument picks the loop, not the distance: layout 2 starts at 30 + 60 * 2 = 150 and runs
    // to 209, although 300 m is 984 feet, whose three digits belong to layout 1.
    EXPECT_GE(feet.getAnime()->getFrame(), 150);
    EXPECT_LT(feet.getAnime()->getFrame(), 210);
}

// The segment the element's player stands in after n more updates.
int FrameAfter(clSpriteAnime const& anime) {
    return anime.getFrame();
}

TEST_F(HudElements, MileCallOutsUseThePluralLayoutAboveOneAndTheSingularForOne) {
    struct stCase {
        int miles;
        int appear;
        int loop;
        int exit;
    };
    for (stCase const c : {stCase{5, 380, 390, 450}, stCase{2, 380, 390, 450}, stCase{1, 500, 510, 570}}) {
        clRemainMile mile;
        // The same start, 380, is passed for one mile too; the mile count alone moves the call-out
        // to the singular part, 120 frames later at 500.
        mile.SetAnime(4, 380, 10, c.miles);
        mile.Update();
        EXPECT_GE(FrameAfter(*mile.getAnime()), c.appear) << c.miles;
        EXPECT_LT(FrameAfter(*mile.getAnime()), c.appear + 10) << c.miles;
        for (int i = 0; i < 30; ++i) mile.Update();
        EXPECT_GE(FrameAfter(*mile.getAnime()), c.loop) << c.miles;
        EXPECT_LT(FrameAfter(*mile.getAnime()), c.loop + 60) << c.miles;
        // One update plus the thirty above have already been made, and they count towards the
        // three seconds.
        int updates = 31;
        while (mile.IsActive() && updates < 1000) {
            mile.Update();
            ++updates;
        }
        // Three counted seconds of 60 updates, then the exit.
        EXPECT_GE(updates, 180) << c.miles;
        EXPECT_LE(updates, 190) << c.miles;
        for (int i = 0; i < 40; ++i) mile.Update();
        // The exit part has 20 frames, so 40 updates outlast it and the player holds its last one:
        // 450 + 19 = 469 for the plural, 589 for the singular.
        EXPECT_EQ(c.exit + 19, FrameAfter(*mile.getAnime())) << c.miles;
    }
}

TEST_F(HudElements, KilometresAreCalledOutWithTheChimeAndOneArrivingDuringACallOutComesAfterIt) {
    SetDistance(10500.0f);
    // The readout is built at 10.5 km and so starts from 10; the same distance again is no change
    // and calls nothing out.
    clRemainKiloMeter kilo;
    kilo.UpdateKilo(true);
    EXPECT_FALSE(kilo.IsActive());
    // Dropping below 10 km calls out the kilometre just passed, 10, and not the 9 that are left.
    SetDistance(9900.0f);
    kilo.UpdateKilo(true);
    ASSERT_TRUE(kilo.IsActive());
    kilo.Update();
    EXPECT_GE(kilo.getAnime()->getFrame(), 620);  // two digits: 10
    EXPECT_LT(kilo.getAnime()->getFrame(), 630);
    EXPECT_EQ((std::vector<int>{35}), world.sounds.oneshots());
    SetDistance(8900.0f);  // 9 passed while 10 shows
    int updates = 0;
    while (kilo.IsActive() && updates < 1000) {
        // The distance is fed in on every step, as the element must remember 9 without restarting
        // the call-out or repeating the chime.
        kilo.UpdateKilo(true);
        kilo.Update();
        ++updates;
    }
    EXPECT_EQ((std::vector<int>{35}), world.sounds.oneshots());
    // The waiting 9 starts with the first UpdateKilo after the call-out for 10 has ended, and
    // brings a chime of its own.
    kilo.UpdateKilo(true);
    ASSERT_TRUE(kilo.IsActive());
    kilo.Update();
    EXPECT_GE(kilo.getAnime()->getFrame(), 740);  // one digit: 9
    EXPECT_LT(kilo.getAnime()->getFrame(), 750);
    EXPECT_EQ((std::vector<int>{35, 35}), world.sounds.oneshots());
}

TEST_F(HudElements, AnAttractReplayCallsOutWithoutTheChimeAndAHiddenReadoutNotAtAll) {
    world.game->m_attract_replay = true;
    SetDistance(3500.0f);
    clRemainKiloMeter replay;
    // Lowered only after the readout was built at 3500 m; built at 2900 m it would have no passed
    // kilometre to call out.
    SetDistance(2900.0f);
    replay.UpdateKilo(true);
    EXPECT_TRUE(replay.IsActive());
    EXPECT_TRUE(world.sounds.oneshots().empty());
    world.game->m_attract_replay = false;
    SetDistance(3500.0f);
    clRemainKiloMeter hidden;
    SetDistance(2900.0f);
    hidden.UpdateKilo(false);
    EXPECT_FALSE(hidden.IsActive());
    // The count is kept up to date even while hidden; only the call-out and its chime are left
    // out.
    EXPECT_EQ(2, hidden.GetKilo());
    EXPECT_TRUE(world.sounds.oneshots().empty());
}

TEST_F(HudElements, TheTimeUpPlaysOnceThenLoops) {
    clTimeUpCount time;
    time.TimeUp();
    time.Update();
    EXPECT_GE(time.getAnime()->getFrame(), 200);
    // With the update above this makes 61, enough to leave the 40 frames from 200 and enter the
    // loop at 240.
    for (int i = 0; i < 60; ++i) time.Update();
    EXPECT_EQ(6, time.getAnime()->getMode());
    EXPECT_GE(time.getAnime()->getFrame(), 240);
}

TEST_F(HudElements, TheRevLampLoopsItsBlinkWhileOnHoldsFrame50WhenOffAndIsIgnoredAfterGoal) {
    clTachoMeter meter(2);
    world.game->m_info_meter.bRevLamp = 1;
    meter.Update();
    EXPECT_EQ(6, meter.getBody()->getMode());
    EXPECT_GE(meter.getBody()->getFrame(), 60);
    EXPECT_LT(meter.getBody()->getFrame(), 120);
    world.game->m_info_meter.bRevLamp = 0;
    meter.Update();
    // Off is a segment of one frame, so the body stands at exactly 50, while the lit loop covers
    // 60 to 119.
    EXPECT_EQ(50, meter.getBody()->getFrame());
    meter.Goal();
    world.game->m_info_meter.bRevLamp = 1;
    meter.Update();
    EXPECT_EQ(5, meter.getBody()->getMode());
    EXPECT_GE(meter.getBody()->getFrame(), 120);
}

TEST_F(HudElements, TheNeedleTurnsFromMinus127DegreesToAbout44) {
    float const degrees = 180.0f / 3.14159265f;
    // The angle is linear: 171.2 degrees over 8000 is 0.0214 a unit, so 4000 gives -127 + 85.6 =
    // -41.4.
    EXPECT_NEAR(-127.0f, clTachoMeter::NeedleRadians(0.0f) * degrees, 1e-3f);
    EXPECT_NEAR(-41.4f, clTachoMeter::NeedleRadians(4000.0f) * degrees, 1e-3f);
    EXPECT_NEAR(44.2f, clTachoMeter::NeedleRadians(8000.0f) * degrees, 1e-3f);
}

TEST_F(HudElements, APositionChangePlaysTheUpOrDownPart) {
    clFotavi_Pos pos(2);
    pos.UpRank(1);
    pos.Update();
    EXPECT_GE(pos.getAnime()->getFrame(), 121);
    EXPECT_LE(pos.getAnime()->getFrame(), 140);
    pos.DownRank(2);
    pos.Update();
    EXPECT_GE(pos.getAnime()->getFrame(), 151);
    EXPECT_LE(pos.getAnime()->getFrame(), 170);
    pos.Goal();
    // The goal part is 20 frames long, so 30 updates take it past its end, where the element
    // hides.
    for (int i = 0; i < 30; ++i) pos.Update();
    EXPECT_TRUE(pos.getAnime()->isHidden());
}

// (The record's skill byte holds 0 to 8 only: larger values are stored as 8.)
TEST_F(HudElements, OnlyAStoredSkillOfOneToEightChoosesASkillFrame) {
    std::array<char, 12> const pin{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
    world.game->m_own_pcb = 1;
    world.game->m_course = 2;
    clGame::SetStGamePlayerPinCode(&world.game->m_entry[1], pin.data());
    struct stCase {
        int skill;
        int uv;
    };
    // A stored skill of 1 to 8 gives 320 plus the skill, so 5 gives 325; 0 and -3 fall back to
    // 198.
    for (stCase const c : {stCase{5, 325}, stCase{1, 321}, stCase{8, 328}, stCase{0, 198}, stCase{-3, 198}}) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 77, 1000);
        for (std::size_t i = 0; i < pin.size(); ++i) record.m_pin[i] = pin[i];
        // The trail is indexed from 0, so course 2 is entry 1; the PIN copied above has to match
        // the one in m_entry[1] for the record to be found.
        record.m_trail[1].m_skill = static_cast<int8_t>(c.skill);
        world.store.Save(record);
        clFotavi_Pos pos(0);
        EXPECT_EQ(c.uv, pos.skillFrameUV()) << c.skill;
    }
    world.game->m_course = 3;  // no skill stored on this course
    EXPECT_EQ(198, clFotavi_Pos(0).skillFrameUV());
    clGame::SetStGamePlayerPinCode(&world.game->m_entry[1], "");
    world.game->m_course = 2;
    EXPECT_EQ(198, clFotavi_Pos(0).skillFrameUV()) << "no PIN";
}

TEST(SoundRecord, ListsTheMusicsReadyAndStartAmongTheOneShotsInCallOrder) {
    // The record has to exist before the calls, as it lists what is asked for during its lifetime.
    // No HudWorld is needed here.
    SNDRecord record;
    nsAudio::SNDStreamReady(3, static_cast<nsAudio::emSndReadyType>(0));
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(186));
    nsAudio::SNDStreamGo(500);
    ASSERT_EQ(3u, record.calls().size());
    EXPECT_EQ(SNDRecord::STREAM_READY, record.calls()[0].kind);
    EXPECT_EQ(3, record.calls()[0].id);
    EXPECT_EQ(SNDRecord::ONESHOT_PLAY, record.calls()[1].kind);
    EXPECT_EQ(186, record.calls()[1].id);
    EXPECT_EQ(SNDRecord::STREAM_GO, record.calls()[2].kind);
    EXPECT_EQ(500, record.calls()[2].id);
}

}  // namespace
