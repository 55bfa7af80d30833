// The PIN offer after a race: its answer stands at yes from construction on; the count of 7
// answers no when it passes 0; the cursor steps between yes and no without wrapping; a decide
// during the move-away animation is not taken.
#include "seq/ScreenHarness.h"

#include "seq/clSeqPinInformationThread.h"
#include "system/SeqLaunch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int SE_SELECT = 2;
constexpr int SE_DECIDE = 3;
constexpr int TICK = 34;
constexpr int BUDGET = 900;

class PinInformation : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        clMenuInput::getInstance()->setEnable(false);
    }

    // Runs the screen as its owner does: built (the answer is read at once), then resumed.
    stRun RunOffer() {
        return RunScreen(
            [this] {
                game()->m_pin_yn = 2;
                clFiber* const screen = CreateSeqPinInformation();
                EXPECT_NE(nullptr, screen);
                m_answer_at_construction = game()->m_pin_yn;
                screen->Suspend();
                screen->Resume();
                fibers().SetDraw(screen);
                return app()->Exec(screen);
            },
            BUDGET);
    }

    int m_answer_at_construction = 0;
};

struct stOfferCase {
    char const* name;
    std::vector<std::pair<int, stScreenInput>> inputs;  // frame, input in that frame
    int answer;
    std::vector<int> selectFrames;
    int decideFrame;  // -1: the time-out decides
};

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

TEST_F(PinInformation, AnswersByTheCursorWhereTheDecisionIsTaken) {
    std::vector<stOfferCase> const cases = {
        {"pedal on yes", {{100, Pedal()}}, 1, {}, 100},
        {"step right to no, then pedal", {{100, Wheel(+1)}, {130, Pedal()}}, 2, {100}, 130},
        {"left at yes does not move", {{100, Wheel(-1)}, {130, Pedal()}}, 1, {}, 130},
        {"right at no does not move", {{100, Wheel(+1)}, {130, Wheel(+1)}, {160, Pedal()}}, 2, {100}, 160},
        {"back to yes", {{100, Wheel(+1)}, {130, Wheel(-1)}, {160, Pedal()}}, 1, {100, 130}, 160},
        {"pedal during the move-away is not taken", {{100, Wheel(+1)}, {104, Pedal()}, {140, Pedal()}}, 2, {100}, 140},
        {"no input: no after the count", {}, 2, {}, -1},
    };
    for (stOfferCase const& c : cases) {
        SCOPED_TRACE(c.name);
        sound.clear();
        script = [&c](int frame) {
            for (auto const& in : c.inputs) {
                if (in.first == frame) return in.second;
            }
            return stScreenInput{};
        };
        stRun const run = RunOffer();
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(1, m_answer_at_construction) << "yes stands from construction on";
        EXPECT_EQ(c.answer, game()->m_pin_yn);
        EXPECT_EQ(c.selectFrames, OneshotFrames(SE_SELECT));
        std::vector<int> const decided = OneshotFrames(SE_DECIDE);
        ASSERT_EQ(1u, decided.size());
        std::vector<int> const ticks = OneshotFrames(TICK);
        if (c.decideFrame >= 0) {
            EXPECT_EQ(c.decideFrame, decided[0]);
            for (int const tick : ticks) EXPECT_LT(tick, decided[0]) << "the count stops at the decision";
        } else {
            ASSERT_EQ(6u, ticks.size()) << "one tick at each of 5, 4, 3, 2, 1 and 0";
            for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(60, ticks[i] - ticks[i - 1]);
            EXPECT_EQ(60, decided[0] - ticks.back()) << "no once the count has passed 0";
            EXPECT_EQ(8 * 60, decided[0] - (ticks.front() - 2 * 60)) << "about eight seconds after the count appeared";
        }
        EXPECT_EQ(decided[0] + 41, run.frames) << "the decision plays its 40 frames, then the screen ends";
    }
}

TEST_F(PinInformation, ATimeOutDuringTheMoveAwayActsInTheFirstFrameAfterIt) {
    // The step right comes 3 frames before the count passes 0, inside the 10-frame move-away.
    script = [this](int frame) {
        std::vector<int> const ticks = OneshotFrames(TICK);
        return ticks.size() == 6 && frame == ticks.back() + 57 ? Wheel(+1) : stScreenInput{};
    };
    stRun const run = RunOffer();
    EXPECT_FALSE(run.overran);
    std::vector<int> const ticks = OneshotFrames(TICK);
    ASSERT_EQ(6u, ticks.size());
    std::vector<int> const decided = OneshotFrames(SE_DECIDE);
    ASSERT_EQ(1u, decided.size());
    EXPECT_EQ((std::vector<int>{ticks.back() + 57}), OneshotFrames(SE_SELECT));
    EXPECT_EQ(ticks.back() + 57 + 11, decided[0])
        << "held while the 10 frames of the move-away play, taken in the first frame after them";
    EXPECT_EQ(2, game()->m_pin_yn);
}

TEST_F(PinInformation, PictureShowsThePanelOnTheAnswerTheCursorRestsOn) {
    // Frame 60: resting on yes; frame 130: resting on no after the step at 100.
    script = [](int frame) { return frame == 100 ? Wheel(+1) : frame == 140 ? Pedal() : stScreenInput{}; };
    CaptureFrame(60);
    CaptureFrame(130);
    RunOffer();
    ASSERT_TRUE(HasPicture(60));
    ASSERT_TRUE(HasPicture(130));
    SavePicture(60, "pin_information_yes");
    SavePicture(130, "pin_information_no");
    // The answer bar (a bright box under the answer) stands under the left answer, then the right.
    auto bright = [this](int frame, int x0) {
        int n = 0;
        for (int x = x0; x < x0 + 200; x += 8) {
            stRGBA const c = At(frame, x, 452);
            n += c.b > 120 && c.b > c.r + 80 ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(bright(60, 400), 15);
    EXPECT_EQ(0, bright(60, 760));
    EXPECT_EQ(0, bright(130, 400));
    EXPECT_GT(bright(130, 760), 15);
}

}  // namespace
