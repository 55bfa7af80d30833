// The stand-in pages on the sample tree: each shows its name in the middle of the screen until the
// pedal or about a second has passed.
#include "seq/SeqFlowStandIns.h"

#include "seq/ScreenHarness.h"
#include "seq/system/SeqLaunch.h"

#include <gtest/gtest.h>

namespace {

constexpr clSeqStandInPage::stSetup STAND_IN = {"continue wait", 22};

int RunStandIn() {
    return RunScreen<clSeqStandInPage>(STAND_IN.m_name, stScreenLoading{}, const_cast<clSeqStandInPage::stSetup*>(&STAND_IN));
}

class StandInPage : public ScreenHarness {
protected:
    // Pixels of a rectangle of the layer that differ from black, every second one.
    int Lit(int frame, int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                stRGBA const c = At(frame, x, y);
                lit += c.r + c.g + c.b > 60 ? 1 : 0;
            }
        }
        return lit;
    }
};

TEST_F(StandInPage, ShowsItsNameInTheMiddleUntilThePedal) {
    constexpr int PRESS = 20;
    script = [](int frame) {
        stScreenInput in;
        in.pedal = frame == PRESS;
        return in;
    };
    CaptureFrame(10);
    stRun const run = RunScreen(&RunStandIn, 200);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_NONE, run.id);
    EXPECT_EQ(PRESS + 1, run.frames) << "the page ends in the turn that sees the press";
    ASSERT_TRUE(HasPicture(10));
    SavePicture(10, "stand_in_continue_wait");
    EXPECT_GT(Lit(10, 480, 360, 880, 410), 40) << "the name in the middle";
    EXPECT_EQ(0, Lit(10, 0, 0, 400, 300)) << "nothing in the top left";
    EXPECT_EQ(0, Lit(10, 960, 500, 1360, 768)) << "nothing in the bottom right";
}

TEST_F(StandInPage, WithoutThePedalEndsAfterASecondOfFrames) {
    stRun const run = RunScreen(&RunStandIn, 200);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(SEQ_ID_NONE, run.id);
    EXPECT_GE(run.frames, 60);
    EXPECT_LE(run.frames, 61);
}

}  // namespace
