// The photo-service consent: the photo in the YES/NO window, the count of 7 that answers NO when
// it passes 0, the cursor without wrap, a decide during a move animation not taken, voice 155 and
// the bookkeeping only on YES, counted by whether a PIN player's record is loaded.
#include "seq/ScreenHarness.h"

#include "seq/clSeqUseFotaviLicense.h"
#include "system/SeqLaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the photo consent screen through its launcher with input at fixed frames and checks the
// stored answer, the sounds, the picture counters and the published join state. One test goes
// through a table of answers, resetting the sound log and the game's flags before each run, since
// all cases share one fixture. The other test supplies its own photo and samples pixels in two
// captured frames, one with the cursor on YES and one with it on NO. Frames count from the start
// of the run, so the question's voice belongs to frame 0.
constexpr int SE_SELECT = 2;
constexpr int SE_DECIDE = 3;
constexpr int TICK = 34;
constexpr int VOICE_QUESTION = 154;
constexpr int VOICE_THANKS = 155;
constexpr int BUDGET = 900;

stScreenInput Pedal() {
    stScreenInput in;
    in.pedal = true;
    return in;
}
stScreenInput Wheel(int step) {
    stScreenInput in;
    in.wheel = step;
    return in;
}

class UseFotaviLicense : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        clMenuInput::getInstance()->setEnable(false);
    }
    // The counters carry on from case to case, so callers compare a reading before the run with
    // one after it.
    static int Counter(int position) { return *clTestMode::getInstance()->Counters(position); }
};

struct stConsentCase {
    char const* name;
    bool pinPlayer;
    std::vector<std::pair<int, stScreenInput>> inputs;
    bool consent;
    std::vector<int> selectFrames;
    int decideFrame;  // -1: the time-out decides
};

TEST_F(UseFotaviLicense, AnswersAndCountsByTheCursorWhereTheDecisionIsTaken) {
    // The cursor starts on YES. In the sixth case the step at 100 sounds and starts the move to
    // NO, the pedal at 105 is dropped, and the one at 140 decides NO.
    std::vector<stConsentCase> const cases = {
        {"YES by a player without PIN", false, {{100, Pedal()}}, true, {}, 100},
        {"YES by a PIN player", true, {{100, Pedal()}}, true, {}, 100},
        {"step right to NO, then pedal", false, {{100, Wheel(+1)}, {130, Pedal()}}, false, {100}, 130},
        {"left at YES does not move", false, {{100, Wheel(-1)}, {130, Pedal()}}, true, {}, 130},
        {"right at NO does not move", true, {{100, Wheel(+1)}, {130, Wheel(+1)}, {160, Pedal()}}, false, {100}, 160},
        {"pedal during the move is not taken", false, {{100, Wheel(+1)}, {105, Pedal()}, {140, Pedal()}}, false, {100}, 140},
        {"no input: NO after the count", true, {}, false, {}, -1},
    };
    for (stConsentCase const& c : cases) {
        SCOPED_TRACE(c.name);
        sound.clear();
        // Starts as the opposite of the expected answer, so the check after the run passes only if
        // the screen has written the flag.
        game()->m_photo_consent = !c.consent;
        game()->m_pin_loaded = c.pinPlayer;
        int const pinBefore = Counter(TM_PICTURE_PIN_USE);
        int const nonPinBefore = Counter(TM_PICTURE_PIN_UNUSE);
        script = [&c](int frame) {
            for (auto const& in : c.inputs) {
                if (in.first == frame) return in.second;
            }
            return stScreenInput{};
        };
        stRun const run = RunScreen(&SeqUseFotaviLicense, BUDGET);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        EXPECT_EQ(c.consent, game()->m_photo_consent);
        EXPECT_EQ(c.selectFrames, OneshotFrames(SE_SELECT));
        EXPECT_EQ((std::vector<int>{0}), OneshotFrames(VOICE_QUESTION)) << "the question is asked as the screen opens";
        EXPECT_EQ(c.consent ? 1u : 0u, OneshotFrames(VOICE_THANKS).size());
        EXPECT_EQ(c.consent && c.pinPlayer ? 1 : 0, Counter(TM_PICTURE_PIN_USE) - pinBefore);
        EXPECT_EQ(c.consent && !c.pinPlayer ? 1 : 0, Counter(TM_PICTURE_PIN_UNUSE) - nonPinBefore);
        std::vector<int> const decided = OneshotFrames(SE_DECIDE);
        // Guards decided[0] below. A failed ASSERT leaves the whole test, so the remaining cases
        // don't run.
        ASSERT_EQ(1u, decided.size());
        std::vector<int> const ticks = OneshotFrames(TICK);
        if (c.decideFrame >= 0) {
            EXPECT_EQ(c.decideFrame, decided[0]);
            // An empty tick list passes too, as an early answer can come before the count reaches
            // 5.
            for (int const tick : ticks) EXPECT_LT(tick, decided[0]) << "the count stops at the decision";
        } else {
            ASSERT_EQ(6u, ticks.size()) << "one tick at each of 5, 4, 3, 2, 1 and 0";
            for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(60, ticks[i] - ticks[i - 1]);
            EXPECT_EQ(60, decided[0] - ticks.back()) << "NO once the count has dropped below 0";
        }
        std::vector<std::pair<int, int>> const joins = Published("join");
        ASSERT_FALSE(joins.empty());
        for (auto const& j : joins) EXPECT_EQ(clSeqUseFotaviLicense::JOIN_STATE, j.first) << "frame " << j.second;
        EXPECT_EQ(clSeqUseFotaviLicense::JOIN_STATE, game()->m_scene);
    }
}

TEST_F(UseFotaviLicense, PictureShowsThePhotoInTheWindowAndTheAnswerBar) {
    // A photo of one plain colour stands in for the placeholder.
    std::vector<std::uint8_t> photo(57600);
    // Three bytes make a pixel, and 57600 divides evenly by 3, so i + 2 stays inside the buffer.
    for (std::size_t i = 0; i < photo.size(); i += 3) {
        photo[i] = 250;
        photo[i + 1] = 0;
        photo[i + 2] = 250;
    }
    // The vector lives until the test ends, so the pointer stays good for the whole run.
    clImageResourceManager::getInstance()->setFotaviBuffer(clSeqUseFotaviLicense::PHOTO_IMAGE, photo.data(),
                                                           static_cast<int>(photo.size()));
    // Frame 60 shows the cursor before the step at 100, frame 130 after its move has ended; the
    // pedal at 140 comes only once both pictures are taken.
    script = [](int frame) { return frame == 100 ? Wheel(+1) : frame == 140 ? Pedal() : stScreenInput{}; };
    CaptureFrame(60);
    CaptureFrame(130);
    RunScreen(&SeqUseFotaviLicense, BUDGET);
    ASSERT_TRUE(HasPicture(60));
    ASSERT_TRUE(HasPicture(130));
    SavePicture(60, "use_fotavi_license_yes");
    SavePicture(130, "use_fotavi_license_no");
    // Samples every 8 pixels over 100 pixels of a row.
    auto count = [this](int frame, int x0, int y, auto&& is) {
        int n = 0;
        // Offsets 0, 8 and so on up to 96 give 13 samples, so a count of 13 means every sample
        // matched and 0 means none did.
        for (int x = x0; x < x0 + 100; x += 8) n += is(At(frame, x, y)) ? 1 : 0;
        return n;
    };
    // Blue has to exceed red by more than 80, which keeps the photo's magenta, with red and blue
    // equal, from counting as the bar.
    auto bar = [](stRGBA const& c) { return c.b > 120 && c.b > c.r + 80; };
    auto magenta = [](stRGBA const& c) { return c.r > 200 && c.g < 60 && c.b > 200; };
    EXPECT_EQ(13, count(60, 560, 240, magenta)) << "the photo stands where the placeholder is";
    EXPECT_EQ(13, count(60, 440, 572, bar)) << "the bar under YES";
    EXPECT_EQ(0, count(60, 800, 572, bar));
    EXPECT_EQ(0, count(130, 440, 572, bar));
    EXPECT_EQ(13, count(130, 800, 572, bar)) << "the bar under NO";
}

}  // namespace
