// The developer result page on the sample tree: its caption and the finish banner, drawn until a
// new press of the accelerator ends it with id 0.
#include "seq/clSeqResultThread.h"

#include "seq/ScreenHarness.h"

#include <gtest/gtest.h>

namespace {

class ResultPage : public ScreenHarness {};

// Pixels of a rectangle of the layer that differ from black.
int Lit(int frame, int x0, int y0, int x1, int y1, std::function<stRGBA(int, int, int)> const& at) {
    int lit = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            stRGBA const c = at(frame, x, y);
            lit += c.r + c.g + c.b > 60 ? 1 : 0;
        }
    }
    return lit;
}

TEST_F(ResultPage, ShowsTheCaptionAndTheBannerUntilThePedalIsPressed) {
    constexpr int PRESS = 40;
    script = [](int frame) {
        stScreenInput in;
        in.pedal = frame == PRESS;
        return in;
    };
    CaptureFrame(30);
    stRun const run = RunScreen(&SeqResult, 200);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(run.id, 0);
    EXPECT_EQ(run.frames, PRESS + 1) << "the page ends in the turn that sees the press";
    ASSERT_TRUE(HasPicture(30));
    SavePicture(30, "result_page");
    auto const at = [this](int frame, int x, int y) { return At(frame, x, y); };
    int const caption = Lit(30, 30, 30, 330, 70, at);
    int const blankCorner = Lit(30, 1000, 650, 1300, 700, at);
    EXPECT_GT(caption, 40) << "the caption at (30, 30)";
    EXPECT_EQ(blankCorner, 0) << "nothing in the bottom right corner";
    int const whole = Lit(30, 0, 80, LAYER_W, LAYER_H, at);
    EXPECT_GT(whole, 500) << "the finish banner below the caption";
}

TEST_F(ResultPage, WithoutAPressThePageStays) {
    stRun const run = RunScreen(&SeqResult, 90);
    EXPECT_TRUE(run.overran);
}

}  // namespace
