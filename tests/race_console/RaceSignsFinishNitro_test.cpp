// The road signs' cues, the finishing position's cut and pictures, and the nitro gauge's shots,
// on the sample animations and sheet (no drawing).
#include "race_console/clNitro.h"
#include "race_console/clNitroManager.h"
#include "race_console/clRaceFinish.h"
#include "race_console/clRaceFinishPosition.h"
#include "race_console/clSign2D.h"

#include "common/clSpriteAnime.h"
#include "race_console/HudFixture.h"
#include "race_console/RaceConsoleTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace nsRaceConsole;

// Drives the sign, finish and nitro elements one Update per simulated frame and checks the frames,
// picture replacements and sounds that result. The elements take their inputs from the fixture's
// world, so a test sets rank, shot count or PIN flag there before it builds the element. Events
// such as SetSign, Goal or StartNitro choose a segment, and the Updates after them play it out.
// Loop counts are therefore frame counts, chosen to end inside a segment or to outlast it.
class RaceSigns : public ::testing::Test {
protected:
    // Updates the sign count times; the frames at which the corner-guide sound played.
    std::vector<int> Run(clSign2D& sign, int count, std::function<void(int)> const& before = {}) {
        std::vector<int> played;
        for (int i = 0; i < count; ++i) {
            if (before) before(sign.getAnime()->getFrame());
            // Read after the callback, so a jump made there counts, and before Update, so a cue is
            // listed under the frame the update started from.
            int const frame = sign.getAnime()->getFrame();
            std::size_t const heard = world.sounds.oneshots().size();
            sign.Update();
            std::vector<int> const all = world.sounds.oneshots();
            // The sound list only grows here, so entries past heard belong to this update; two
            // sounds in one update would list the frame twice and fail the caller's comparison.
            for (std::size_t k = heard; k < all.size(); ++k) {
                EXPECT_EQ(CORNER_GUIDE_SOUND, all[k]);
                played.push_back(frame);
            }
        }
        return played;
    }

    // GoogleTest builds a new fixture for each test, so sounds, sheet and play state don't carry
    // over from one test to the next.
    HudWorld world;
};

TEST_F(RaceSigns, EachColourPlaysItsCuesOnceAtTheSheetsFrames) {
    struct stCase {
        int id;
        std::vector<int> frames;
        int faceUV;
    };
    // The replacement is held as the negated UV row: id 3 has row 272 and reads back as -272.
    std::vector<stCase> const cases = {
        {3, {210, 230, 250, 270}, 272},
        {1, {210, 230, 250, 270}, 270},
        {7, {110, 131, 152}, 268},
        {9, {10}, 264},
        {10, {10}, 265},
        {11, {300, 316, 331, 346, 361, 376}, 274},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.id);
        clSign2D sign;
        sign.SetSign(c.id);
        EXPECT_EQ(-c.faceUV, sign.getAnime()->getImageReplace(SIGN_FACE_IMAGE));
        // 200 updates run well past the last cue, so a cue that repeated would show up as an extra
        // entry.
        EXPECT_EQ(c.frames, Run(sign, 200));
    }
}

TEST_F(RaceSigns, TheExclamationLoopsOnceThenPlaysItsClosingSegmentAndHolds) {
    clSign2D sign;
    sign.SetSign(11);
    std::vector<int> frames;
    for (int i = 0; i < 150; ++i) {
        sign.Update();
        // Recorded after Update, unlike in Run, so the list begins at 301 although the segment
        // starts at 300.
        frames.push_back(sign.getAnime()->getFrame());
    }
    // The displayed frames: the loop's 60 frames once, its wrap, then the closing segment held.
    auto const wrap = std::find(frames.begin(), frames.end(), 359);
    // Must stop the test here, since the later check reads four entries from wrap on.
    ASSERT_NE(frames.end(), wrap);
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 3), (std::vector<int>{301, 302, 303}));
    // Updates 1 to 59 show 301 to 359 and update 60 wraps to 300. Update 61 enters the closing
    // segment and already shows 361, so 360 is not displayed.
    EXPECT_EQ((std::vector<int>{359, 300, 361, 362}), std::vector<int>(wrap, wrap + 4));
    EXPECT_EQ(389, frames.back()) << "the closing segment holds its last frame";
    EXPECT_EQ(1, std::count(frames.begin(), frames.end(), 359)) << "the loop runs through once";
}

TEST_F(RaceSigns, ASkippedCueFiresOnceAtTheNextFrameAndTheCuesAtOrBelowItArePassedOver) {
    clSign2D sign;
    sign.SetSign(3);
    bool jumped = false;
    // A stall: the animation goes on from 255 after 215, past the cues 230 and 250.
    std::vector<int> const played = Run(sign, 120, [&](int frame) {
        // Runs before the frame is read, so the update that would have started from 215 starts
        // from 255.
        if (frame == 215 && !jumped) {
            jumped = true;
            sign.getAnime()->setAnime(4, 255, 43, 1);
        }
    });
    // 230 and 250 are both behind at 255, yet they give one sound between them; 270 is still ahead
    // and plays as usual.
    EXPECT_EQ((std::vector<int>{210, 255, 270}), played);
}

TEST_F(RaceSigns, AnotherRedIdRestartsTheSegmentAndTheCues) {
    clSign2D sign;
    sign.SetSign(3);
    // 40 updates start from frames 200 to 239, which stops short of the cue at 250.
    EXPECT_EQ((std::vector<int>{210, 230}), Run(sign, 40));
    sign.SetSign(4);
    EXPECT_EQ(200, sign.getAnime()->getFrame());
    EXPECT_EQ(-273, sign.getAnime()->getImageReplace(SIGN_FACE_IMAGE));
    // 210 and 230 sound again although they were already heard for id 3, so the new id must clear
    // the record of played cues.
    EXPECT_EQ((std::vector<int>{210, 230, 250, 270}), Run(sign, 120));
}

TEST_F(RaceSigns, IdZeroHidesTheSignAndSilencesIt) {
    clSign2D sign;
    sign.SetSign(3);
    EXPECT_EQ((std::vector<int>{210}), Run(sign, 15));
    sign.SetSign(0);
    // -1 stands for no cue played yet; the sign had last sounded at 210.
    EXPECT_EQ(-1, sign.GetLastSoundFrame());
    EXPECT_TRUE(Run(sign, 150).empty());
    EXPECT_TRUE(sign.getAnime()->isHidden());
}

TEST_F(RaceSigns, WithoutTheSheetARedYellowOrExclamationSignPlaysOnceAtItsFirstUpdateAndABlueNever) {
    // Removed before any sign is built, so the cue frames can't come from the sheet.
    boost::filesystem::remove("data/csv/adjust_2d/menu_param.csv");
    struct stCase {
        int id;
        std::vector<int> frames;
    };
    // The single cue falls on the first frame of the colour's segment: 200, 100 or 300.
    for (stCase const& c : {stCase{2, {200}}, stCase{6, {100}}, stCase{11, {300}}, stCase{9, {}}, stCase{10, {}}}) {
        SCOPED_TRACE(c.id);
        clSign2D sign;
        sign.SetSign(c.id);
        EXPECT_EQ(c.frames, Run(sign, 200));
    }
}

TEST_F(RaceSigns, IdsOutsideZeroToFourteenAreHeldToTheNearestEnd) {
    clSign2D sign;
    EXPECT_EQ(0, sign.GetSign());
    EXPECT_FALSE(sign.getAnime()->isHidden()) << "a still of frame 0 until the first id";
    sign.SetSign(-4);
    EXPECT_EQ(0, sign.GetSign());
    EXPECT_EQ(-1, sign.getAnime()->getImageReplace(SIGN_FACE_IMAGE));
    sign.SetSign(99);
    EXPECT_EQ(14, sign.GetSign());
    EXPECT_EQ(-277, sign.getAnime()->getImageReplace(SIGN_FACE_IMAGE));
    // Id 14 has no cues at all, and its animation ends hidden within 100 updates.
    EXPECT_TRUE(Run(sign, 100).empty());
    EXPECT_TRUE(sign.getAnime()->isHidden());
}

class RaceFinish : public ::testing::Test {
protected:
    HudWorld world;
};

TEST_F(RaceFinish, TheBannerIsHiddenUntilTheGoalThenPlaysOnceAndHolds) {
    clRaceFinish finish;
    finish.Update();
    EXPECT_TRUE(finish.getAnime()->isHidden());
    // Both replacements are in place before the goal, so the banner needs no further set-up when
    // it appears.
    EXPECT_EQ(-329, finish.getAnime()->getImageReplace(1055));
    EXPECT_EQ(-330, finish.getAnime()->getImageReplace(1180));
    finish.Goal();
    for (int i = 0; i < 300; ++i) finish.Update();
    EXPECT_FALSE(finish.getAnime()->isHidden());
    EXPECT_EQ(finish.getAnime()->getFrames() - 1, finish.getAnime()->getFrame());
}

// The rank counts from 0. Rank 0 has a cut of its own from frame 300; the other ranks share the
// cut from frame 0, drawn with the pictures of index 1 as placeholders. Rank 3 thus replaces
// picture 1 of each table with picture 3, and rank 12 is held to 7.
TEST_F(RaceFinish, TheRankChoosesTheCutAndThePlacesPictures) {
    struct stCase {
        int rank;
        int start;
        int placeholder;  // index of the cut's placeholders in the tables
        int shown;        // index of the pictures shown
    };
    for (stCase const c : {stCase{0, 300, 0, 0}, stCase{3, 0, 1, 3}, stCase{1, 0, 1, 1}, stCase{7, 0, 1, 7},
                           stCase{-2, 300, 0, 0}, stCase{12, 0, 1, 7}}) {
        SCOPED_TRACE(c.rank);
        world.game->m_play_result.nRank = c.rank;
        clRaceFinishPosition position;
        position.Update();
        EXPECT_TRUE(position.getAnime()->isHidden());
        position.Goal();
        EXPECT_EQ(c.start, position.getAnime()->getFrame());
        auto const p = static_cast<std::size_t>(c.placeholder);
        auto const s = static_cast<std::size_t>(c.shown);
        EXPECT_EQ(FINISH_POS_IMAGES[s], position.getAnime()->getImageReplace(FINISH_POS_IMAGES[p]));
        EXPECT_EQ(FINISH_POS_ADD_IMAGES[s], position.getAnime()->getImageReplace(FINISH_POS_ADD_IMAGES[p]));
        EXPECT_EQ(FINISH_POS_BLUR_IMAGES[s], position.getAnime()->getImageReplace(FINISH_POS_BLUR_IMAGES[p]));
        for (int i = 0; i < 150; ++i) position.Update();
        // Rank 3 ends on frame 99 and rank 0 on 399; the remaining updates of the 150 must not
        // move it.
        EXPECT_EQ(c.start + 99, position.getAnime()->getFrame()) << "once through its 100 frames, then held";
    }
}

class RaceNitro : public ::testing::Test {
protected:
    // Stops at GetNitroCount because GetNitro gives null for an index past the configured shots.
    std::vector<int> States(clNitroManager const& gauge) {
        std::vector<int> states;
        for (int i = 0; i < gauge.GetNitroCount(); ++i) states.push_back(gauge.GetNitro(i)->m_state);
        return states;
    }
    static void Updates(clNitroManager& gauge, int count) {
        for (int i = 0; i < count; ++i) gauge.Update();
    }
    // Sets only the flag in the play state. The shots change state through StartNitro and EndNitro
    // even where a test leaves it alone; the tests of the gauge's frame set it just before those
    // calls.
    void SetOn(bool on) { world.game->m_info_meter.bNitroOn = on ? 1 : 0; }

    HudWorld world;
};

TEST_F(RaceNitro, TheConfiguredCountIsHeldToOneToThreeShots) {
    struct stCase {
        int configured;
        int shots;
    };
    for (stCase const c : {stCase{5, 3}, stCase{3, 3}, stCase{2, 2}, stCase{1, 1}, stCase{0, 1}, stCase{-7, 1}}) {
        SCOPED_TRACE(c.configured);
        // Set before construction, as the count is checked straight afterwards with no Update
        // between.
        world.game->m_config.nNitroNum = c.configured;
        clNitroManager gauge;
        EXPECT_EQ(c.shots, gauge.GetNitroCount());
        EXPECT_EQ(c.shots, gauge.GetNitroRemain());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i < c.shots, gauge.GetNitro(i) != nullptr) << i;
    }
}

TEST_F(RaceNitro, EachBurnUsesTheLastShotInStockWithTheFlameOverIt) {
    world.game->m_config.nNitroNum = 3;
    clNitroManager gauge;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(60.0f * static_cast<float>(i), gauge.GetNitro(i)->getAnime()->getPositionX());
    struct stBurn {
        std::vector<int> burning;
        float flameX;
        std::vector<int> after;
        int remain;
    };
    // During a burn, 0 is the burning shot, 1 one still in stock and 2 one used earlier; after it
    // these become 3, 4 and 5. In the second burn shot 1 burns, so the flame stands at 60 * 1 = 60
    // and one shot remains.
    std::vector<stBurn> const burns = {
        {{1, 1, 0}, 120.0f, {4, 4, 3}, 2},
        {{1, 0, 2}, 60.0f, {4, 3, 5}, 1},
        {{0, 2, 2}, 0.0f, {3, 5, 5}, 0},
    };
    for (stBurn const& b : burns) {
        gauge.StartNitro();
        EXPECT_EQ(b.burning, States(gauge));
        EXPECT_FLOAT_EQ(b.flameX, gauge.getFire()->getPositionX());
        EXPECT_FALSE(gauge.getFire()->isHidden());
        // 40 updates outlast the shots' transitions of 30 frames or fewer, so each change starts
        // from a settled loop.
        Updates(gauge, 40);
        gauge.EndNitro();
        EXPECT_EQ(b.after, States(gauge));
        EXPECT_EQ(b.remain, gauge.GetNitroRemain());
        Updates(gauge, 40);
    }
    gauge.StartNitro();
    EXPECT_EQ((std::vector<int>{3, 5, 5}), States(gauge)) << "no shot left: nothing burns";
    // Ending a burn that never began must not take the stock below zero.
    gauge.EndNitro();
    EXPECT_EQ(0, gauge.GetNitroRemain());
}

TEST_F(RaceNitro, AShotPlaysItsStatesTransitionThenItsLoop) {
    struct stCase {
        int state;
        int transition;
        int count;
        int loop;
    };
    // State 0 plays 180 to 209, then loops over 210 to 269. The used states 3 and 5 share the loop
    // at 120, and the out-of-range 9 is treated as 5.
    for (stCase const c : {stCase{0, 180, 30, 210}, stCase{1, 480, 30, 510}, stCase{2, 330, 30, 360},
                           stCase{3, 270, 20, 120}, stCase{4, 570, 30, 60}, stCase{5, 420, 30, 120},
                           stCase{9, 420, 30, 120}}) {
        SCOPED_TRACE(c.state);
        clNitro shot(0);
        shot.Change(c.state);
        EXPECT_EQ(c.transition, shot.getAnime()->getFrame());
        // The one update beyond the transition's length is what lets the shot pass into its loop,
        // reported as mode 6.
        for (int i = 0; i < c.count + 1; ++i) shot.Update();
        EXPECT_EQ(6, shot.getAnime()->getMode());
        EXPECT_FALSE(shot.m_is_change);
        // 200 updates go round the 60-frame loop more than three times, so leaving it at the wrap
        // would be caught.
        for (int i = 0; i < 200; ++i) {
            shot.Update();
            ASSERT_GE(shot.getAnime()->getFrame(), c.loop);
            ASSERT_LT(shot.getAnime()->getFrame(), c.loop + 60);
        }
    }
}

TEST_F(RaceNitro, TheFrameFollowsTheBurnOnceItsTransitionHasEnded) {
    world.game->m_use_pin = true;
    world.game->m_config.nNitroNum = 3;
    clNitroManager gauge;
    EXPECT_EQ(0, gauge.getLayout()->getFrame()) << "a PIN player's entrance";
    // Long enough for the entrance from frame 0 to give way to the idle loop, which lies from 60
    // up to 119.
    Updates(gauge, 70);
    EXPECT_EQ(6, gauge.getLayout()->getMode());
    EXPECT_GE(gauge.getLayout()->getFrame(), 60);
    SetOn(true);
    gauge.StartNitro();
    Updates(gauge, 35);
    EXPECT_EQ(6, gauge.getLayout()->getMode());
    EXPECT_GE(gauge.getLayout()->getFrame(), 210) << "burning loop";
    SetOn(false);
    gauge.EndNitro();
    Updates(gauge, 35);
    EXPECT_EQ(6, gauge.getLayout()->getMode());
    EXPECT_LT(gauge.getLayout()->getFrame(), 120) << "back to idle";
}

TEST_F(RaceNitro, ABurnEndingDuringTheStartTransitionHoldsTheLastFrameOfTheEndTransition) {
    clNitroManager gauge;
    Updates(gauge, 70);
    SetOn(true);
    gauge.StartNitro();
    // Only 10 updates, so the start transition is still playing when the burn ends; the test above
    // waits 35 and reaches the burning loop.
    Updates(gauge, 10);
    SetOn(false);
    gauge.EndNitro();
    Updates(gauge, 100);
    // The gauge stays on 299 and does not go back to the idle loop, even after 100 updates.
    EXPECT_EQ(299, gauge.getLayout()->getFrame());
    EXPECT_NE(6, gauge.getLayout()->getMode());
}

TEST_F(RaceNitro, TheGoalDuringABurnSendsEveryShotInStockTheBurningOneIncludedAway) {
    world.game->m_config.nNitroNum = 3;
    clNitroManager gauge;
    Updates(gauge, 70);
    gauge.StartNitro();
    // A burn uses up its shot even with no Update between start and end.
    gauge.EndNitro();  // shot 2 used
    SetOn(true);
    gauge.StartNitro();  // shot 1 burns
    Updates(gauge, 40);
    gauge.Goal();
    // The stock falls when a burn ends, not when it starts, and Goal comes before any EndNitro
    // here.
    EXPECT_EQ(2, gauge.GetNitroRemain()) << "the burning shot still counts as in stock";
    EXPECT_EQ(300, gauge.GetNitro(0)->getAnime()->getFrame());
    EXPECT_EQ(300, gauge.GetNitro(1)->getAnime()->getFrame());
    // The used shot leaves by a segment of its own, from 450, while those in stock leave from 300.
    EXPECT_EQ(450, gauge.GetNitro(2)->getAnime()->getFrame());
    EXPECT_TRUE(gauge.getFire()->isHidden());
    EXPECT_EQ(300, gauge.getLayout()->getFrame());
    gauge.StartNitro();
    EXPECT_EQ(300, gauge.GetNitro(0)->getAnime()->getFrame()) << "no burn after the goal";
    Updates(gauge, 40);
    EXPECT_TRUE(gauge.getLayout()->isHidden());
    // The stock reads zero once the exit has played, though shots 0 and 1 were never used up.
    EXPECT_EQ(0, gauge.GetNitroRemain());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(gauge.GetNitro(i)->getAnime()->isHidden()) << i;
}

TEST_F(RaceNitro, ANonPinPlayStartsItsGaugeAtFrame331) {
    world.game->m_use_pin = false;
    world.game->m_config.nNitroNum = 1;
    clNitroManager gauge;
    // A PIN player's gauge starts at frame 0 instead, so the flag must be set before the gauge is
    // built.
    EXPECT_EQ(331, gauge.getLayout()->getFrame());
    EXPECT_EQ(1, gauge.GetNitroCount());
}

}  // namespace
