// The race HUD with a scripted play state: the records set frame by frame as the play state's
// per-frame copy would set them, the sound front running on the offline mixer (no output device),
// the requests read back from the sound record.
#include "race_console/clRaceConsole.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "common/clConfig.h"
#include "common/clSpriteAnime.h"
#include "race_console/HudFixture.h"
#include "race_console/RaceConsoleTables.h"
#include "race_console/clNitro.h"
#include "race_console/clNitroManager.h"
#include "race_console/clRaceReady.h"
#include "race_console/clRemainKiloMeter.h"
#include "race_console/clRemainMile.h"
#include "race_console/clSign2D.h"
#include "race_console/clTimeUpCount.h"
#include "seq/util/menu/cl2DAnimeBase.h"
#include "xarnCore/common/xarnCoreDefs.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2.h"

#include "support/OfflineSoundFront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using nsAudio::SNDRecord;

// Metres to one statute mile. The tests use it to place the player; the exact metre at which the
// HUD's mile count changes comes from MilesFrom, which works out to about 1610.3 m a mile.
constexpr float MILE = 1609.344f;  // m
constexpr int CORNER_GUIDE = 34;
// The whole metres from which the HUD counts p whole miles to go (it counts 0.000621 miles a metre).
float MilesFrom(int p) {
    // Rounding up gives the first whole metre at which the count reaches p. For p = 5 the quotient
    // is about 8051.5, so the result is 8052: 8052 m counts as 5.0003 miles and 8051 m as 4.9997.
    return std::ceil(static_cast<float>(p) / 0.000621f);
}

// Each test builds its own console after setting the records it needs, because several values are
// taken up before the first frame. Members are destroyed in reverse order, so the sound front goes
// before the world.
class RaceConsole : public ::testing::Test {
protected:
    // Starts from a field with the player alone in entry 0. All distances are 20000 m, about 12.4
    // miles, far outside the last spurt and the mile call-outs, so a test triggers only what it
    // moves closer.
    RaceConsole() {
        clGame& game = *world.game;
        for (auto& entry : game.m_entry) entry.m_player = 0;
        game.m_own_pcb = 0;
        game.m_entry[0].m_player = 1;
        game.m_course = enGameCourseId_Chicago;
        SetOwn(20000.0f);
        for (float& d : game.m_info_play.fDistance) d = 20000.0f;
        game.m_info_play.fRestTime = 90.0f;
    }
    // A test may keep a clConfig on its stack. Clearing the instance pointer here keeps the next
    // test from picking up an object whose lifetime has ended.
    ~RaceConsole() override { clConfig::sm_instance = nullptr; }

    clGame& game() { return *world.game; }
    void SetOwn(float metres) { game().m_info_play.fGoalDistance = metres; }
    // The distance is what the rival still has to go, in metres, so a small value puts it near the
    // goal. The slot also has to be marked with a nonzero m_player, since the constructor emptied
    // them all.
    void AddRival(int entry, float metres) {
        game().m_entry[static_cast<std::size_t>(entry)].m_player = 2;
        game().m_info_play.fDistance[entry] = metres;
    }
    // One race frame: the HUD's update and draw, then the sound front's frame and the mixer's
    // periods of 1/60 s of output.
    void Frame(clRaceConsole& console) {
        console.Update();
        console.Draw();
        zvSound2Main(16);
        nsAudio::clAudio::getInstance()->update();
        // Only whole periods can be rendered, so the remainder is carried to the next frame and
        // the audio keeps pace with the race frames. As an illustration, with 800 frames owed per
        // race frame and periods of 512, the first frame renders one period and keeps 288, and the
        // second renders two and keeps 64.
        for (m_owed += XARN_OUTPUT_RATE / 60; m_owed >= XARN_PERIOD_FRAMES; m_owed -= XARN_PERIOD_FRAMES) {
            xarnCoreRenderPeriod();
        }
    }
    // Counts over the whole record since the test began or last cleared it, so tests that look for
    // a new sound compare the count before and after a frame.
    int Count(int oneshot) const {
        std::vector<int> const all = world.sounds.oneshots();
        return static_cast<int>(std::count(all.begin(), all.end(), oneshot));
    }
    std::vector<SNDRecord::stCall> Music() const {
        std::vector<SNDRecord::stCall> music;
        for (SNDRecord::stCall const& c : world.sounds.calls()) {
            // Everything that is not a one-shot passes, not just ready and go, so an exact size
            // check on the result also catches an unexpected music call of another kind.
            if (c.kind != SNDRecord::ONESHOT_PLAY) music.push_back(c);
        }
        return music;
    }
    // Runs frames until the condition holds; false after the limit.
    template <typename Done>
    bool FramesUntil(clRaceConsole& console, Done done, int limit = 3000) {
        // The condition is tested before each frame, so one that already holds runs no frame. It
        // is evaluated again for the return value, so a condition that counts something must
        // tolerate the extra call after it has turned true.
        for (int i = 0; i < limit && !done(); ++i) Frame(console);
        return done();
    }

    HudWorld world;
    OfflineSoundFront front;
    int m_owed = 0;  // output frames the mixer has yet to render
};

TEST(RaceConsoleCheck, AChangedValueIsStoredAndReported) {
    int stored = 4;
    EXPECT_EQ(0, clRaceConsole::Check2DInfoParam(4, &stored));
    EXPECT_EQ(1, clRaceConsole::Check2DInfoParam(-2, &stored));
    EXPECT_EQ(-2, stored);
}

TEST(RaceConsoleMusic, EachCourseHasTwoTracksAndOthersTakeTheNearest) {
    struct stCase {
        int course;
        int first;
        int second;
    };
    // The last two cases are out of range: course 0 falls back to the tracks of course 1, and
    // course 9 to those of course 4.
    for (stCase const c : {stCase{1, 5, 6}, stCase{2, 7, 8}, stCase{3, 3, 4}, stCase{4, 1, 2}, stCase{0, 5, 6},
                           stCase{9, 1, 2}}) {
        EXPECT_EQ(c.first, clRaceConsole::RaceBgm(c.course, 0)) << c.course;
        EXPECT_EQ(c.second, clRaceConsole::RaceBgm(c.course, 1)) << c.course;
    }
}

TEST_F(RaceConsole, ReadySetAndGoSpeakAtTheSheetsFramesAndTheGoStartsTheMusicReadiedByTheFirstDraw) {
    clRaceConsole console;
    EXPECT_EQ(30, console.GetVoiceFrame(0));
    EXPECT_EQ(90, console.GetVoiceFrame(1));
    EXPECT_EQ(150, console.GetVoiceFrame(2));
    console.StartReadySet();
    ASSERT_TRUE(FramesUntil(console, [&] { return !console.IsReadyActive(); }));
    // The voices and the music calls in the order they were asked for.
    std::vector<SNDRecord::stCall> const& calls = world.sounds.calls();
    std::vector<int> order;
    for (SNDRecord::stCall const& c : calls) {
        // Other one-shots may sound during the start and would disturb the order; only the three
        // start voices matter here.
        if (c.kind == SNDRecord::ONESHOT_PLAY && (c.id < 186 || c.id > 188)) continue;
        // Voices go in as positive ids and music calls as negated kinds, so one list holds both
        // without a kind being mistaken for a voice.
        order.push_back(c.kind == SNDRecord::ONESHOT_PLAY ? c.id : -static_cast<int>(c.kind));
    }
    // The ready call leads because the first Draw makes it, well before the first voice is due at
    // animation frame 30.
    EXPECT_EQ((std::vector<int>{-SNDRecord::STREAM_READY, 186, 187, 188, -SNDRecord::STREAM_GO}), order);
    std::vector<SNDRecord::stCall> const music = Music();
    ASSERT_EQ(2u, music.size());
    EXPECT_EQ(5, music[0].id) << "Chicago's first track";
    EXPECT_EQ(0, music[1].id) << "no fade-in";
    EXPECT_TRUE(console.IsMusicReadied());
}

TEST_F(RaceConsole, EachVoiceComesWhenTheStartAnimationReachesItsFrame) {
    clRaceConsole console;
    console.StartReadySet();
    std::vector<std::pair<int, int>> heard;  // one-shot, the start animation's frame the update saw
    for (int i = 0; i < 600 && console.IsReadyActive(); ++i) {
        // Sampled before Frame, because the update decides on the voice from the frame the
        // animation shows at that moment; reading it afterwards could give a later value.
        int const frame = console.GetReady()->GetSoundFrame();
        std::size_t const before = world.sounds.oneshots().size();
        Frame(console);
        std::vector<int> const all = world.sounds.oneshots();
        for (std::size_t k = before; k < all.size(); ++k) {
            if (all[k] >= 186 && all[k] <= 188) heard.emplace_back(all[k], frame);
        }
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{186, 30}, {187, 90}, {188, 150}}), heard);
}

TEST_F(RaceConsole, WithUseRaceSoundOffTheGoVoiceStartsNoMusic) {
    clConfig config;
    // Only the start of the music depends on this setting: the track is still readied and the go
    // voice still speaks, so exactly one music call remains.
    config.USE_RACE_SOUND = false;
    clRaceConsole console;
    console.StartReadySet();
    ASSERT_TRUE(FramesUntil(console, [&] { return !console.IsReadyActive(); }));
    EXPECT_EQ(1, Count(188));
    std::vector<SNDRecord::stCall> const music = Music();
    ASSERT_EQ(1u, music.size());
    EXPECT_EQ(SNDRecord::STREAM_READY, music[0].kind);
}

TEST_F(RaceConsole, WithAllVoiceFramesZeroNoVoiceSpeaksAndNothingStartsTheMusic) {
    // The file has to go before the console is built, so that the voice frames come out as zero
    // and the spurt distance falls back to its default. With no go voice there is nothing to start
    // the music.
    boost::filesystem::remove("data/csv/adjust_2d/menu_param.csv");
    clRaceConsole console;
    console.StartReadySet();
    ASSERT_TRUE(FramesUntil(console, [&] { return !console.IsReadyActive(); }));
    EXPECT_EQ(0, Count(186) + Count(187) + Count(188));
    for (SNDRecord::stCall const& c : world.sounds.calls()) EXPECT_NE(SNDRecord::STREAM_GO, c.kind);
    EXPECT_EQ(2000, console.GetSpurtFeet()) << "the default";
}

TEST_F(RaceConsole, TwoRacesOnChicagoReadyItsTwoTracksInTurn) {
    // The turn outlives the console: each pass builds a new one, yet the track alternates 5, 6, 5.
    // The second Draw in each pass must not ready anything more.
    for (int expected : {5, 6, 5}) {
        world.sounds.clear();
        clRaceConsole console;
        console.Draw();
        console.Draw();
        std::vector<SNDRecord::stCall> const music = Music();
        ASSERT_EQ(1u, music.size()) << "readied once per console";
        EXPECT_EQ(SNDRecord::STREAM_READY, music[0].kind);
        EXPECT_EQ(expected, music[0].id);
    }
}

TEST_F(RaceConsole, ALeadingPlayerGetsTheKeepBannerAndItsVoice) {
    AddRival(4, 5000.0f);
    // With nobody ahead the keep banner is chosen; with a rival ahead, as in the next test, it is
    // the push banner.
    game().m_info_rival.nAhead = 0;
    clRaceConsole console;
    Frame(console);
    EXPECT_FALSE(console.IsLastSpurt());
    // 600 m is just inside the 2000 ft spurt distance, while the player is still at 20000 m. The
    // rival's distance alone is therefore enough to trigger the banner.
    game().m_info_play.fDistance[4] = 600.0f;  // 1968.5 ft
    Frame(console);
    EXPECT_TRUE(console.IsKeepShown());
    EXPECT_FALSE(console.IsPushShown());
    EXPECT_EQ(1, Count(clRaceConsole::KEEP_VOICE));
    EXPECT_EQ(0, Count(clRaceConsole::PUSH_VOICE));
    EXPECT_FALSE(console.IsReadoutVisible());
    EXPECT_FALSE(console.GetKeep()->getAnime()->isHidden());
    EXPECT_TRUE(console.GetPush()->getAnime()->isHidden());
    // Well over the banner's 180 frames, so a repeated voice or a late follow-up would show up in
    // the counts. The animation stops on its last frame, 179 counting from zero.
    for (int i = 0; i < 400; ++i) Frame(console);
    EXPECT_EQ(1, Count(clRaceConsole::KEEP_VOICE)) << "once per race";
    EXPECT_EQ(0, Count(clRaceConsole::PUSH_FOLLOW_UP_VOICE));
    EXPECT_EQ(179, console.GetKeep()->getAnime()->getFrame()) << "held after its 180 frames";
}

TEST_F(RaceConsole, APlayerBehindGetsThePushBannerItsVoiceAndAfterItTheFollowUp) {
    AddRival(5, 500.0f);
    game().m_info_rival.nAhead = 2;
    clRaceConsole console;
    Frame(console);
    EXPECT_TRUE(console.IsPushShown());
    EXPECT_EQ(1, Count(clRaceConsole::PUSH_VOICE));
    EXPECT_EQ(0, Count(clRaceConsole::KEEP_VOICE));
    int framesWhile192 = 0;
    ASSERT_TRUE(FramesUntil(console, [&] {
        // Tested first, so the frame on which the follow-up arrives is not counted as one spent
        // waiting.
        if (Count(clRaceConsole::PUSH_FOLLOW_UP_VOICE) > 0) return true;
        framesWhile192 += nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(192)) ? 1 : 0;
        return false;
    }));
    EXPECT_GT(framesWhile192, 10) << "the follow-up waits for the push voice to end";
    for (int i = 0; i < 100; ++i) Frame(console);
    EXPECT_EQ(1, Count(clRaceConsole::PUSH_FOLLOW_UP_VOICE));
}

TEST_F(RaceConsole, APlayerAloneOnTheCourseStillGetsTheLastSpurt) {
    SetOwn(1000.0f);
    clRaceConsole console;
    Frame(console);
    EXPECT_FALSE(console.IsLastSpurt());
    SetOwn(600.0f);  // 1968.5 ft
    Frame(console);
    EXPECT_TRUE(console.IsLastSpurt());
    EXPECT_EQ(1, Count(clRaceConsole::KEEP_VOICE));
}

TEST_F(RaceConsole, TheFeetCountdownStartsAtTheFirstMetreChangeAfterTheBannerWithinSixteenHundredFeet) {
    AddRival(6, 100.0f);  // the trigger comes from a rival near the goal while the player is far
    SetOwn(3000.0f);
    clRaceConsole console;
    Frame(console);
    ASSERT_TRUE(console.IsKeepShown());
    // Outlasts the 180-frame banner. The readout still stays hidden, because the banner's end does
    // not show it; a change in the whole metres does.
    for (int i = 0; i < 200; ++i) Frame(console);
    EXPECT_FALSE(console.IsReadoutVisible()) << "no whole-metre change yet";
    SetOwn(2999.0f);
    Frame(console);
    EXPECT_TRUE(console.IsReadoutVisible());
    EXPECT_FALSE(console.IsFeetShown()) << "9839 ft";
    SetOwn(480.0f);  // 1574.8 ft
    Frame(console);
    EXPECT_TRUE(console.IsFeetShown());
}

TEST_F(RaceConsole, MilesAreCalledOutBelowFiveToOneOnceEach) {
    SetOwn(6.5f * MILE);
    clRaceConsole console;
    std::vector<float> chimes;  // own distance when the chime came
    // The run crosses 6 miles as well, which must stay silent. Steps of 7 m are far shorter than a
    // mile, so no crossing is skipped, and each chime must fall less than one step below its
    // threshold: for 5 miles, from 8045 m up to but not including 8052 m.
    for (float d = 6.5f * MILE; d > 0.7f * MILE; d -= 7.0f) {
        SetOwn(d);
        std::size_t const before = static_cast<std::size_t>(Count(clRaceConsole::DISTANCE_CHIME));
        Frame(console);
        if (static_cast<std::size_t>(Count(clRaceConsole::DISTANCE_CHIME)) > before) chimes.push_back(d);
    }
    ASSERT_EQ(5u, chimes.size());
    for (std::size_t i = 0; i < chimes.size(); ++i) {
        int const passed = 5 - static_cast<int>(i);
        EXPECT_LT(chimes[i], MilesFrom(passed)) << passed;
        EXPECT_GE(chimes[i], MilesFrom(passed) - 7.0f) << passed;
    }
}

TEST_F(RaceConsole, NoMileCallOutComesWhileTheBannerPlays) {
    AddRival(7, 100.0f);
    SetOwn(3.0f * MILE + 20.0f);
    clRaceConsole console;
    Frame(console);
    ASSERT_TRUE(console.IsKeepShown());
    // The count changes at 4831 m. The player goes from about 4848 m to 4808 m, so it drops from 3
    // to 2 while the banner is still up.
    SetOwn(3.0f * MILE - 20.0f);  // passes 3 miles while the banner plays
    Frame(console);
    EXPECT_EQ(0, Count(clRaceConsole::DISTANCE_CHIME));
    for (int i = 0; i < 200; ++i) Frame(console);
    // One metre less brings the readout back once the banner is over. The count is already 2, so
    // there is no new crossing to announce.
    SetOwn(3.0f * MILE - 21.0f);
    Frame(console);
    EXPECT_TRUE(console.IsReadoutVisible());
    EXPECT_EQ(0, Count(clRaceConsole::DISTANCE_CHIME)) << "a call-out missed is not made up";
    SetOwn(2.0f * MILE - 5.0f);
    Frame(console);
    EXPECT_EQ(1, Count(clRaceConsole::DISTANCE_CHIME));
}

TEST_F(RaceConsole, WithKilometresTheKilometreElementCallsOutAndTheMileElementNever) {
    world.settings.m_measurement = 1;
    SetOwn(5.2f * MILE);
    clRaceConsole console;
    console.StartReadySet();
    ASSERT_TRUE(FramesUntil(console, [&] { return !console.IsReadyActive(); }));
    bool calledOut = false;
    // Runs from about 8368 m to 6437 m, past both 8 km and 7 km. It also passes the 5-mile mark,
    // where the mile element must stay inactive.
    for (float d = 5.2f * MILE; d > 4.0f * MILE; d -= 25.0f) {
        SetOwn(d);
        Frame(console);
        EXPECT_FALSE(console.GetMile()->IsActive()) << d;
        calledOut = calledOut || console.GetKilo()->IsActive();
    }
    EXPECT_TRUE(calledOut);
    EXPECT_GT(Count(clRaceConsole::DISTANCE_CHIME), 0) << "whole kilometres passed";
}

TEST_F(RaceConsole, TheRecordsDriveTheSignsTheGearAndTheNitroGauge) {
    // Set before the console is built, which takes its number of nitro shots from here.
    game().m_config.nNitroNum = 3;
    game().m_info_meter.nGear = 1;
    clRaceConsole console;
    game().m_info_sign.nSign = 3;
    game().m_info_meter.nGear = 3;
    Frame(console);
    EXPECT_EQ(3, console.GetSign()->GetSign());
    for (int i = 0; i < 100; ++i) Frame(console);
    // The sign was held for 101 frames, yet the guide sounded four times, so its repeats are
    // limited and not tied to every frame.
    EXPECT_EQ(4, Count(CORNER_GUIDE));
    game().m_info_sign.nSign = 0;
    Frame(console);
    EXPECT_EQ(0, console.GetSign()->GetSign());

    ASSERT_EQ(3, console.GetNitro()->GetNitroRemain());
    // Shots are used from the highest index down, so of three the first to burn is shot 2. The
    // remaining count drops when the flag goes off again.
    game().m_info_meter.bNitroOn = 1;
    Frame(console);
    EXPECT_EQ(0, console.GetNitro()->GetNitro(2)->m_state) << "shot 2 burns";
    game().m_info_meter.bNitroOn = 0;
    Frame(console);
    EXPECT_EQ(2, console.GetNitro()->GetNitroRemain());
    EXPECT_EQ(3, console.GetNitro()->GetNitro(2)->m_state) << "shot 2 has burnt out";

    console.SetGoal();
    game().m_info_sign.nSign = 11;
    game().m_info_meter.bNitroOn = 1;
    Frame(console);
    EXPECT_EQ(0, console.GetSign()->GetSign()) << "no sign after the goal";
    EXPECT_EQ(3, console.GetNitro()->GetNitro(2)->m_state) << "no burn after the goal";
}

TEST_F(RaceConsole, TheGoalPlaysTheFinishMusicAndVoiceThenAFinishVoiceForThePlace) {
    struct stCase {
        int rank;
        int low;
        int high;
    };
    for (stCase const c : {stCase{0, 208, 209}, stCase{3, 210, 211}}) {
        SCOPED_TRACE(c.rank);
        // Both places share one world, so sounds from the first pass would otherwise be counted in
        // the second.
        world.sounds.clear();
        game().m_play_result.nRank = c.rank;
        clRaceConsole console;
        Frame(console);
        console.SetGoal();
        // The frame before the goal has already readied a race track, so the finish pair is looked
        // up at the end of the list.
        std::vector<SNDRecord::stCall> const music = Music();
        ASSERT_GE(music.size(), 2u);
        EXPECT_EQ(SNDRecord::STREAM_READY, music[music.size() - 2].kind);
        EXPECT_EQ(nsRaceConsole::FINISH_MUSIC, music[music.size() - 2].id);
        EXPECT_EQ(SNDRecord::STREAM_GO, music.back().kind);
        EXPECT_EQ(1, Count(clRaceConsole::GOAL_VOICE));
        int voice = 0;
        ASSERT_TRUE(FramesUntil(console, [&] {
            // Two voices are accepted for each place, so the test checks the range and, further
            // on, that exactly one of the four was heard.
            for (int v = 208; v <= 211; ++v) voice = Count(v) > 0 ? v : voice;
            return voice != 0;
        }));
        EXPECT_GE(voice, c.low);
        EXPECT_LE(voice, c.high);
        for (int i = 0; i < 50; ++i) Frame(console);
        EXPECT_EQ(1, Count(208) + Count(209) + Count(210) + Count(211));
    }
}

TEST_F(RaceConsole, TheRestTimeIsShownInWholeSecondsAndANegativeOneAsZero) {
    clRaceConsole console;
    game().m_info_play.fRestTime = 12.7f;
    Frame(console);
    // A replaced digit is stored as the negated base plus the digit. 12.7 s must show 12, so the
    // last digit is 2; rounding would have given 3.
    EXPECT_EQ(-(nsRaceConsole::TIME_DIGIT_UV + 2), console.GetTime()->getAnime()->getImageReplace(nsRaceConsole::TIME_DIGIT_IMAGES[2]));
    game().m_info_play.fRestTime = -3.0f;
    Frame(console);
    EXPECT_EQ(-nsRaceConsole::TIME_DIGIT_UV, console.GetTime()->getAnime()->getImageReplace(nsRaceConsole::TIME_DIGIT_IMAGES[2]));
}

TEST_F(RaceConsole, AnAttractReplayPlaysNothingAndReadiesNothing) {
    game().m_attract_replay = true;
    AddRival(4, 500.0f);
    SetOwn(5.2f * MILE);
    clRaceConsole console;
    console.StartReadySet();
    for (int i = 0; i < 400; ++i) {
        // The loop works through the situations that would normally make a sound: a rival inside
        // the spurt distance, the 5-mile mark, two different signs and a changing number of rivals
        // ahead.
        SetOwn(5.2f * MILE - static_cast<float>(i) * 2.0f);
        game().m_info_sign.nSign = i < 200 ? 3 : 11;
        game().m_info_rival.nAhead = i % 3;
        Frame(console);
    }
    console.SetTimeUp();
    console.SetGoal();
    console.SetGoalResultPosition();
    for (int i = 0; i < 200; ++i) Frame(console);
    // The record must be empty. Reporting each entry by kind and id shows which sound slipped
    // through, which a bare size check would not.
    for (SNDRecord::stCall const& c : world.sounds.calls()) ADD_FAILURE() << "asked for " << c.kind << " " << c.id;
}

TEST_F(RaceConsole, TheStateFollowsTimeUpAndGoal) {
    clRaceConsole console;
    console.SetTimeUp();
    EXPECT_FALSE(console.IsHudVisible());
    EXPECT_EQ(1, Count(clRaceConsole::TIME_UP_VOICE));
    // Checked without running a frame: SetTimeUp itself moves the animation to this part, hides
    // the HUD and asks for the voice.
    EXPECT_EQ(200, console.GetTime()->getAnime()->getFrame()) << "the time-up part";
}

TEST_F(RaceConsole, AnUnfilledDistanceIsSaturatedNotUndefined) {
    // Converting a float this large to int is undefined in C++, so the distance has to be limited
    // first. The result must still read as far away: a wrapped or negative value could set off the
    // last spurt or a mile call-out.
    SetOwn(std::numeric_limits<float>::max());
    for (float& d : game().m_info_play.fDistance) d = std::numeric_limits<float>::max();
    AddRival(4, std::numeric_limits<float>::max());
    clRaceConsole console;
    for (int i = 0; i < 10; ++i) Frame(console);
    EXPECT_FALSE(console.IsLastSpurt());
    EXPECT_EQ(0, Count(clRaceConsole::DISTANCE_CHIME));
}

}  // namespace
