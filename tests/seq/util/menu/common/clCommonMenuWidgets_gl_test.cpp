// The common menu widgets: the countdown's layouts (read from pictures), the operation guide's
// input gate, the PIN information scroll's fade at two frame rates and the own-batch background.
#include "seq/util/menu/common/clCommonBG.h"
#include "seq/util/menu/common/clOperationManual.h"
#include "seq/util/menu/common/clPinInfoScroll.h"
#include "seq/util/menu/common/clTimeCount.h"

#include "common/clSpriteAnime.h"

#include "MenuWidgetTest.h"

#include <functional>
#include <string>

namespace {

using nsToolkit::AnmPlace;

constexpr int SLOT = 16;        // digit pictures are SLOT x SLOT
// The step is two pixels more than SLOT, so neighbouring pictures never overlap and a sample at a
// slot's centre belongs to one pair only.
constexpr int PAIR_STEP = 18;   // pairs side by side
constexpr int OUTLINE_Y = 20;   // outlines in a row below the fills
constexpr int FRAME_Y = 60;     // where the frame animation's picture 75 sits
constexpr int PICTURE = 900;    // a plain picture for the animations that show no digits

// The fixture writes the images and animations that the widgets under test play. Within an
// animation all frames look alike, so the tests judge timing by frame numbers and use pictures
// only for the digits.
class CommonMenuWidgetTest : public MenuWidgetTest {
protected:
    void SetUp() override {
        // The base call comes first because it changes into the run directory, and the animations
        // below are written to relative paths.
        MenuWidgetTest::SetUp();
        for (int d = 0; d < 10; ++d) {
            // Fill and outline of a digit share one colour, so DigitAt reads both rows with the
            // same table. Digit 1 is {43, 219, 200}, for example, and no digit is black, which is
            // kept for "nothing drawn".
            images->solid(clTimeCount::FILL_FIRST + d, SLOT, SLOT, DigitColour(d));
            images->solid(clTimeCount::OUTLINE_FIRST + d, SLOT, SLOT, DigitColour(d));
        }
        images->solid(PICTURE, SLOT, SLOT, {255, 255, 255, 255});
        images->solid(clTimeCount::FRAME_PLACEHOLDER, SLOT, SLOT, {255, 0, 0, 255});
        std::vector<nsToolkit::stAnmElement> pairs;
        for (int p = 0; p < clTimeCount::PAIR_COUNT; ++p) {
            int const fill = clTimeCount::PAIR_FILL[p];
            pairs.push_back(AnmPlace(fill, static_cast<float>(PAIR_STEP * p), 0));
            // The distance between the two digit ranges turns a pair's fill picture into its
            // outline picture, so PAIR_FILL is enough to place both.
            pairs.push_back(AnmPlace(fill + clTimeCount::OUTLINE_FIRST - clTimeCount::FILL_FIRST,
                                     static_cast<float>(PAIR_STEP * p), OUTLINE_Y));
        }
        // The lengths must cover the frame numbers the tests reach: 49 for the countdown, 110 for
        // its frame, and for the guide a highlight that starts at 220 and lasts 20 frames.
        WriteStill(clTimeCount::ANIME, 60, pairs);
        WriteStill(clTimeCount::FRAME_ANIME, 140, {AnmPlace(clTimeCount::FRAME_PLACEHOLDER, 0, FRAME_Y)});
        WriteStill(clOperationManual::ANIME, 260, {AnmPlace(PICTURE, 0, 0)});
        WriteStill(clPinInfoScroll::ANIME, 30, {AnmPlace(PICTURE, 0, 0)});
        WriteStill(clCommonBG::ANIME, 30, {AnmPlace(PICTURE, 0, 0)});
    }

    // The digit a pair's picture shows at (x, y), '_' for none.
    static char DigitAt(RgbaImage const& shot, int x, int y) {
        for (int d = 0; d < 10; ++d) {
            // The sample is taken at the slot's centre, 8 pixels in from the corner. Neighbouring
            // digits differ by more than 20 in red and in green, so a tolerance of 2 cannot mix
            // them up.
            if (PixelNear(At(shot, x + SLOT / 2, y + SLOT / 2), AsPixel(DigitColour(d)), 2)) {
                return static_cast<char>('0' + d);
            }
        }
        // Black is the cleared window and reads as an empty slot. Any other colour gives '?', so a
        // wrong picture fails the string comparison instead of passing as empty.
        return PixelNear(At(shot, x + SLOT / 2, y + SLOT / 2), {0, 0, 0, 255}, 2) ? '_' : '?';
    }
    // The pairs (107, 109, 110, 111, 112, 113, 114) as drawn: fills, then "|", then outlines.
    std::string Pairs(clTimeCount& count, std::string const& name, int top = 0) {
        // Nothing is updated here, so the caller brings the countdown to the wanted state first.
        // The parameter top moves both rows, for a countdown that sits inside the frame animation.
        count.Draw();
        RgbaImage const shot = Picture(name);
        std::string fills;
        std::string outlines;
        for (int p = 0; p < clTimeCount::PAIR_COUNT; ++p) {
            fills += DigitAt(shot, PAIR_STEP * p, top);
            outlines += DigitAt(shot, PAIR_STEP * p, top + OUTLINE_Y);
        }
        return fills + "|" + outlines;
    }
};

// The expected strings show which pairs a count uses. 19 puts its 1 in 107 and 113 and its 9 in
// 111 and 112; 10 and 20 fill 109 as well; 6 and 0 use 110 and 114 in place of 111 and 113. A pair
// may keep an older digit: after 19 changes to -3, 112 still shows 9.
TEST_F(CommonMenuWidgetTest, TheCountdownShowsEachCountInItsLayout) {
    struct stCase {
        char const* name;
        int start;
        std::function<void(clTimeCount&)> act;
        char const* pairs;  // 107 109 110 111 112 113 114
        int count;
    };
    // The inner lambda takes n by value because it is stored in the table and runs after change
    // has returned.
    auto change = [](int n) { return [n](clTimeCount& c) { c.Change(n); }; };
    stCase const cases[] = {
        {"count_19", 19, [](clTimeCount&) {}, "1__991_", 19},
        {"change_10", 19, change(10), "11_001_", 10},
        {"change_6_warning", 19, change(6), "0_6_6_0", 6},
        {"change_0_keeps_109_and_112", 10, change(0), "010_0_0", 0},
        {"change_minus_3_is_0", 19, change(-3), "0_0_9_0", 0},
        {"restart_after_decide_shows_20", 19,
         [](clTimeCount& c) {
             c.Decide();
             c.Restart();
         },
         "22_002_", 20},
        {"change_99", 5, change(99), "9__999_", 99},
        {"change_7_is_normal", 19, change(7), "0__770_", 7},
    };
    for (stCase const& c : cases) {
        clTimeCount count(c.start, false);
        c.act(count);
        // One update lies between the action and the picture, so each case reads the first frame
        // after the change.
        count.Update();
        std::string const pairs = Pairs(count, std::string("time_count_") + c.name);
        // The same seven characters are expected on both sides of the bar: the outlines must show
        // the digits of the fills.
        EXPECT_EQ(std::string(c.pairs) + "|" + c.pairs, pairs) << c.name;
        EXPECT_EQ(c.count, count.getCount()) << c.name;
    }
}

TEST_F(CommonMenuWidgetTest, ACountOfZeroOrBelowPlaysTheFirst50FramesOnceMoreAndHolds) {
    for (int const n : {0, -3}) {
        clTimeCount count(19, false);
        count.AppearFirst();
        // Thirty updates bring the animation into the middle of its run, so the frame 0 seen after
        // Change can only come from a restart.
        for (int i = 0; i < 30; ++i) {
            count.Update();
        }
        count.Change(n);
        count.Update();
        EXPECT_EQ(0, count.getAnime()->getDispFrame()) << n;
        // A hundred updates go well past the 50 frames. An animation looping over them would be
        // back at frame 0 here, not at 49.
        for (int i = 0; i < 100; ++i) {
            count.Update();
        }
        EXPECT_EQ(49, count.getAnime()->getDispFrame()) << n;
        EXPECT_TRUE(count.getAnime()->isBound()) << n;
    }
}

TEST_F(CommonMenuWidgetTest, WithTheFrameOptionTheCountdownSitsWherePicture75Was) {
    clTimeCount count(19, true);
    count.Update();
    std::string const pairs = Pairs(count, "time_count_in_frame", FRAME_Y);
    EXPECT_EQ("1__991_|1__991_", pairs);
    // Picture has already taken the first draw's packets and opened a new layer frame, so the
    // countdown is drawn again for Queued.
    count.Draw();
    std::vector<stPlaced> const q = Queued();
    EXPECT_FALSE(Shows(q, clTimeCount::FRAME_PLACEHOLDER)) << "the countdown takes the picture's place";
    EXPECT_EQ(clTimeCount::FILL_FIRST + 1, ImageAt(q, 0, FRAME_Y));

    // Decide shows in two places after the next update: the frame animation stands at 110 and the
    // count reads 20.
    count.Decide();
    count.Update();
    EXPECT_EQ(110, count.getFrameAnime()->getDispFrame());
    EXPECT_EQ(20, count.getCount());
}

TEST_F(CommonMenuWidgetTest, TheGuideTakesNoInputFromAChangeUntilTheLastHighlightEndsOrADecide) {
    clOperationManual guide;
    guide.Start();
    // The opening takes 80 updates, after which the test sets the waiting loop from 80 itself, as
    // an owner would.
    for (int i = 0; i < 80; ++i) {
        guide.Update();
    }
    EXPECT_TRUE(guide.CheckAnimeEnd());
    guide.SetAnime(ANM_LOOP, 80, 120);
    EXPECT_TRUE(guide.CheckInput());

    guide.Change(200);
    EXPECT_FALSE(guide.CheckInput());
    for (int i = 0; i < 10; ++i) {
        guide.Update();
    }
    guide.Change(220);  // a second highlight before the first ends replaces it
    int updates = 0;
    // The limit of 100 makes a gate that never opens fail the count below instead of hanging the
    // test.
    while (!guide.CheckInput() && updates < 100) {
        guide.Update();
        ++updates;
    }
    // Had the first highlight still counted, 10 of its 20 frames would be used up and the gate
    // would open after 11 updates.
    EXPECT_EQ(21, updates) << "the 20 frames of the last highlight, then the update that sees its end";
    EXPECT_EQ(ANM_LOOP, guide.getAnime()->getMode());
    EXPECT_EQ(80, guide.getAnime()->getDispFrame());

    // This time the gate is closed by a fresh highlight and opened by Decide after one update,
    // long before the highlight could end.
    guide.Change(200);
    guide.Update();
    EXPECT_FALSE(guide.CheckInput());
    guide.Decide();
    EXPECT_TRUE(guide.CheckInput());
    for (int i = 0; i < 30; ++i) {
        guide.Update();
    }
    EXPECT_TRUE(guide.getAnime()->isHidden()) << "the exit hides the guide";
}

// The alpha step grows as the frame rate falls: 4 an update for 64 updates at 60, 8 an update for
// 32 at 30. Both take 64/60 of a second.
TEST_F(CommonMenuWidgetTest, TheInfoScrollFadesInOverTheSameTimeAtAnyFrameRate) {
    struct stCase {
        int rate;
        int updates_to_opaque;
        int alpha_after_one;
    };
    for (stCase const c : {stCase{60, 64, 4}, stCase{30, 32, 8}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        clPinInfoScroll scroll;
        scroll.Update();
        EXPECT_EQ(c.alpha_after_one, scroll.getAlpha()) << c.rate;
        // One update is already done, so the loop stops one short of the full fade: after 63
        // updates at rate 60, after 31 at rate 30.
        for (int i = 1; i < c.updates_to_opaque - 1; ++i) {
            scroll.Update();
        }
        EXPECT_LT(scroll.getAlpha(), clPinInfoScroll::OPAQUE) << c.rate;
        scroll.Update();
        EXPECT_EQ(clPinInfoScroll::OPAQUE, scroll.getAlpha()) << c.rate;
        scroll.AppearFirst();
        scroll.Update();
        EXPECT_EQ(clPinInfoScroll::OPAQUE, scroll.getAlpha()) << "the fade happens once";
        scroll.Draw();
        std::vector<stPlaced> const q = Queued();
        ASSERT_EQ(1u, q.size());
    }
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(CommonMenuWidgetTest, TheInfoScrollIsDrawnWithItsFadeAlpha) {
    clPinInfoScroll scroll;
    for (int i = 0; i < 32; ++i) {
        scroll.Update();
    }
    scroll.Draw();
    // The packets are read directly because Queued keeps only image and corner and drops the
    // modulate colour. The copy is made before begin() opens the next layer frame.
    layer()->end();
    auto const packets = layer()->getPackets();
    layer()->begin();
    ASSERT_EQ(1u, packets.size());
    // 32 updates of 4 give 128 out of 256, an alpha of one half.
    EXPECT_NEAR(128.0f / 256.0f, packets[0].modulate[3], 1e-6f);
}

TEST_F(CommonMenuWidgetTest, TheCommonBackgroundAppearsOnlyWhenItsOwnerDrawsItsManager) {
    clCommonBG background;
    background.Update();
    background.Draw();
    EXPECT_TRUE(Queued().empty()) << "nothing goes to the sequence layer";
    RgbaImage const without = Picture("common_bg_not_drawn");
    EXPECT_TRUE(PixelNear(At(without, SLOT / 2, SLOT / 2), {0, 0, 0, 255}, 2));

    // The background's one packet waits in its own manager, so it reaches the window only through
    // the draw call below.
    ASSERT_EQ(1u, background.getSpriteManager()->getPackets().size());
    ClearWindow(0, 0, 0, 1);
    background.getSpriteManager()->draw(GLTestWindow::WIDTH, GLTestWindow::HEIGHT, GLTestWindow::WIDTH,
                                        GLTestWindow::HEIGHT);
    RgbaImage const with = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    EXPECT_TRUE(PixelNear(At(with, SLOT / 2, SLOT / 2), {255, 255, 255, 255}, 2));
}

}  // namespace
