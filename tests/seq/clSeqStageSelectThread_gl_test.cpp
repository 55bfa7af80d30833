// Stage select run through its launcher under the frame loop, over the sample tree: the time-out
// on San Francisco, steps to London, input during a tile change, the PIN overlay, and a picture.
#include "seq/ScreenHarness.h"

#include "common/clSpriteAnime.h"
#include "seq/clSeqStageSelectThread.h"
#include "seq/util/menu/common/clOperationManual.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays the stage select screen frame by frame with scripted input, then checks the course it
// stores, the frames of its sounds, its join state and its pictures. Run starts the screen and
// notes the frame in which menu input opens; Script counts its input from that frame, so the tests
// don't depend on how long the opening takes. A script has to be set before Run. Checks made
// during the run go through m_extra, because Run takes the harness's watch for itself.
constexpr int SECOND = 60;
constexpr int BUDGET = 2000;

clSeqStageSelectThread* Screen() { return ScreenHarness::LiveScreen<clSeqStageSelectThread>(); }

class StageSelectScreen : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The menu input is a singleton, so an enable left over from before would make Run take
        // the first live frame as the opening.
        clMenuInput::getInstance()->setEnable(false);
        game()->m_course = 1;
    }

    stRun Run(int budget = BUDGET) {
        watch = [this](int frame) {
            if (Screen() == nullptr) return;
            // The watcher finds the input enabled one frame after the frame that opened it, hence
            // the minus 1. The test for < 0 keeps the first value.
            if (m_open < 0 && clMenuInput::getInstance()->isEnable()) m_open = frame - 1;
            if (m_extra) m_extra(frame);
        };
        return RunScreen(&SeqStageSelect, budget);
    }
    // Input by frame of the choice (from the frame in which input opened, once that is known).
    void Script(std::function<stScreenInput(int offset)> const& byOffset) {
        // Input stays neutral until m_open is known. The lambda holds its own copy of byOffset, as
        // it runs after Script has returned.
        script = [this, byOffset](int frame) { return m_open < 0 ? stScreenInput{} : byOffset(frame - m_open); };
    }

    int m_open = -1;  // the choice's first frame
    std::function<void(int)> m_extra;
};

stScreenInput Step(int offset, std::vector<int> const& rightAt, std::vector<int> const& pedalAt = {}) {
    stScreenInput in;
    for (int const at : rightAt) {
        if (offset == at) in.wheel = 1;
    }
    for (int const at : pedalAt) {
        if (offset == at) in.pedal = true;
    }
    return in;
}

TEST_F(StageSelectScreen, WithoutInputSanFranciscoIsTakenAbout16SecondsAfterTheInputOpens) {
    stRun const run = Run();
    ASSERT_FALSE(run.overran);
    ASSERT_GE(m_open, 0);
    EXPECT_EQ(3, game()->m_course);
    // The -1 makes the check below fail when no decision sounded; front() on an empty vector would
    // be undefined.
    int const decided = OneshotFrames(3).empty() ? -1 : OneshotFrames(3).front();
    // Count 15 passes below 0 at the sixteenth step.
    EXPECT_NEAR(m_open + 16 * SECOND, decided, 2);
    EXPECT_EQ((std::vector<int>{134, 3, 136}), [this] {
        std::vector<int> ids;
        for (int const id : sound.oneshots()) {
            if (id != 34) ids.push_back(id);
        }
        return ids;
    }());
    EXPECT_EQ(6u, OneshotFrames(34).size()) << "ticks at 5 to 0";
    std::vector<std::pair<int, int>> const joins = Published("join");
    ASSERT_EQ(1u, joins.size()) << "join state 11, once";
    EXPECT_EQ(11, joins[0].first);
    EXPECT_EQ(0, joins[0].second) << "in the first turn";
    EXPECT_EQ(SEQ_ID_NONE, run.id);
}

TEST_F(StageSelectScreen, TwoStepsRightTakeLondonWithItsVoice) {
    // The steps lie 30 frames apart, longer than a tile change's 16, so the second finds the first
    // change over.
    Script([](int offset) { return Step(offset, {10, 40}, {80}); });
    stRun const run = Run();
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(2, game()->m_course);
    EXPECT_EQ(2u, OneshotFrames(2).size());
    ASSERT_EQ(1u, OneshotFrames(138).size());
    EXPECT_EQ(m_open + 80, OneshotFrames(138).front()) << "with the decision";
    EXPECT_EQ(OneshotFrames(3).front(), OneshotFrames(138).front());
}

TEST_F(StageSelectScreen, StepsBeyondTheLastTileAreSilent) {
    Script([](int offset) { return Step(offset, {10, 40, 70, 100}, {130}); });
    Run();
    EXPECT_EQ(2, game()->m_course) << "London, the last tile";
    EXPECT_EQ(2u, OneshotFrames(2).size()) << "two steps to tile 3, two silent";
}

TEST_F(StageSelectScreen, InputDuringATileChangeIsIgnoredAndAnExpiredCountDecidesOnTheFirstFrameAfterIt) {
    // With STEP at 950 the change covers offsets 950 to 965, so the pedal at 955, the second step
    // at 958 and the count's end at 960 all fall inside it. The change is over at 966 and the
    // decision comes at 967.
    constexpr int STEP = 16 * SECOND - 10;  // the change runs over the count's pass below 0
    std::vector<bool> busy;
    m_extra = [&](int) { busy.push_back(Screen()->IsBusy()); };
    Script([](int offset) { return Step(offset, {STEP, STEP + 8}, {STEP + 5}); });
    stRun const run = Run();
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(1, game()->m_course) << "Chicago: the second step came during the change";
    EXPECT_EQ(1u, OneshotFrames(2).size());
    ASSERT_EQ(1u, OneshotFrames(3).size());
    int const decided = OneshotFrames(3).front();
    // The change is busy from the step's frame on for its 16 frames; the decision falls in the first
    // frame that finds it over.
    int lastBusy = -1;
    // Entry f stands for frame f - 1, the same shift as in m_open, so the two can be compared.
    for (std::size_t f = 1; f < busy.size(); ++f) {
        if (busy[f]) lastBusy = static_cast<int>(f) - 1;
    }
    EXPECT_EQ(m_open + STEP + 16, lastBusy + 1) << "the tile's 16 frames end the change";
    EXPECT_EQ(lastBusy + 1 + 1, decided);
    EXPECT_GT(decided, m_open + 16 * SECOND) << "the count had run out during the change";
}

TEST_F(StageSelectScreen, WhileThePinOverlayIsOpenNothingIsDrawnAndTheTilesStandStill) {
    constexpr int FROM = 200;
    constexpr int TO = 260;
    std::vector<int> tileFrames;
    m_extra = [&](int frame) {
        // Set anew in every watched frame: the overlay is open for frames 200 to 259 and closed
        // from 260.
        game()->m_pin_overlay = frame >= FROM && frame < TO;
        tileFrames.push_back(Screen()->GetTileAnime(1)->getFrame());
    };
    CaptureFrame(FROM - 2);
    CaptureFrame(FROM + 10);
    CaptureFrame(TO + 2);
    // The budget of 270 frames stops the run long before the count could decide, yet covers the
    // entry TO + 5 read below.
    Run(TO + 10);
    for (int f = FROM + 1; f < TO; ++f) {
        EXPECT_EQ(tileFrames[static_cast<std::size_t>(FROM)], tileFrames[static_cast<std::size_t>(f)]) << f;
    }
    EXPECT_NE(tileFrames[static_cast<std::size_t>(TO)], tileFrames[static_cast<std::size_t>(TO + 5)]);
    auto lit = [this](int frame) { return LitSamples(frame); };
    EXPECT_GT(lit(FROM - 2), 1000);
    EXPECT_EQ(0, lit(FROM + 10)) << "nothing of the screen";
    EXPECT_GT(lit(TO + 2), 1000);
}

TEST_F(StageSelectScreen, PictureOfTheChoice) {
    Script([](int offset) { return Step(offset, {10}); });
    constexpr int FRAME = 400;
    CaptureFrame(FRAME);
    Run(FRAME + 2);
    ASSERT_TRUE(HasPicture(FRAME));
    SavePicture(FRAME, "stage_select_choice");
    // The picture of Chicago's tile sits over the city picture's place.
    EXPECT_GT(LitSamples(FRAME, 424, 60, 936, 316), 4000) << "the city picture is drawn";
}

}  // namespace
