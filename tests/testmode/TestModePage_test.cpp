// The test-mode pages' common parts: the select switches' hold-repeat, the cursor row's blink
// and the menu tables placed for the start-up width.
#include "common/ScreenSize.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestModeInputAssist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using nsTestMode::clTestModeCursor;
using nsTestMode::clTestModeInputAssist;
using nsTestMode::stSelectSwitches;

// Frame f of holding one select switch from frame 0 on (a new press in frame 0).
stSelectSwitches Held(int frame, bool next) {
    stSelectSwitches s;
    s.nextTrigger = next && frame == 0;
    s.previousTrigger = !next && frame == 0;
    s.nextHeld = next;
    s.previousHeld = !next;
    return s;
}

TEST(TestModeInputAssist, AHeldSwitchStepsOnPressThenOnItsFortiethFrameThenEveryTwentyFirst) {
    struct stCase {
        int frames;
        int steps;
    };
    stCase const cases[] = {{1, 1}, {39, 1}, {40, 2}, {60, 2}, {61, 3}, {81, 3}, {82, 4}, {103, 5}};
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.frames);
        for (bool const next : {true, false}) {
            clTestModeInputAssist<int> assist;
            int value = 50;
            for (int f = 0; f < c.frames; ++f) {
                value = assist.Update(value, 0, 100, Held(f, next));
            }
            EXPECT_EQ(next ? 50 + c.steps : 50 - c.steps, value);
        }
    }
}

TEST(TestModeInputAssist, StepsWrapAtBothEndsAndStepOverTheSkippedValue) {
    struct stCase {
        int from;
        bool next;
        int skip;
        int to;
    };
    stCase const cases[] = {
        {7, true, -1, 0}, {0, false, -1, 7}, {3, true, -1, 4}, {4, true, 5, 6}, {6, false, 5, 4}, {7, true, 0, 1},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous") << " skip " << c.skip);
        clTestModeInputAssist<int> assist;
        EXPECT_EQ(c.to, assist.Update(c.from, 0, 7, Held(0, c.next), c.skip));
    }
}

TEST(TestModeInputAssist, LettingGoStopsTheRepeatAndTheBoolFormFlipsOnEveryStep) {
    clTestModeInputAssist<int> assist;
    int value = 0;
    for (int f = 0; f < 30; ++f) {
        value = assist.Update(value, 0, 100, Held(f, true));
    }
    value = assist.Update(value, 0, 100, stSelectSwitches{});
    EXPECT_EQ(0, assist.Repeat().m_hold_count);
    EXPECT_EQ(0, assist.Repeat().m_repeat_dir);
    // Held again: the repeat needs its 40 frames once more.
    for (int f = 0; f < 39; ++f) {
        value = assist.Update(value, 0, 100, Held(f, true));
    }
    EXPECT_EQ(2, value);

    clTestModeInputAssist<bool> flag;
    bool on = false;
    for (int f = 0; f < 40; ++f) {
        on = flag.Update(on, Held(f, false));
    }
    EXPECT_FALSE(on) << "two steps: the press and the first repeat";
    on = flag.Update(on, stSelectSwitches{});
    EXPECT_FALSE(on);
    EXPECT_TRUE(flag.Update(on, Held(0, true)));
}

// The held value of GAME OPTIONS and SOUND TEST: frames (counted from 1) on which a switch held
// from frame 1 steps the value, UP raising it, DOWN lowering it; a let-go or a new editor
// (Reset) starts the count over.
TEST(TestModeValueHold, AHeldSwitchStepsOnItsFortiethFrameThenEveryTwentyFirstAndLettingGoOrResetStartsOver) {
    struct stCase {
        char const* name;
        int releaseAt;  // the frame held by neither switch; 0 none
        int resetAt;    // the frame before which Reset() is called; 0 none
        std::vector<int> stepFrames;
    };
    stCase const cases[] = {
        {"held throughout", 0, 0, {40, 61, 82, 103}},
        {"let go at 39", 39, 0, {79, 100}},
        {"let go at 45, after the first step", 45, 0, {40, 85, 106}},
        {"reset at 50", 0, 50, {40, 89, 110}},
    };
    for (stCase const& c : cases) {
        for (bool const up : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (up ? " UP" : " DOWN"));
            nsTestMode::clTestModeValueHold hold;
            std::vector<int> stepFrames;
            for (int f = 1; f <= 110; ++f) {
                if (f == c.resetAt) hold.Reset();
                stSelectSwitches held;
                held.previousHeld = up && f != c.releaseAt;
                held.nextHeld = !up && f != c.releaseAt;
                int const step = hold.Step(held);
                if (step != 0) {
                    EXPECT_EQ(up ? 1 : -1, step) << "frame " << f;
                    stepFrames.push_back(f);
                }
            }
            EXPECT_EQ(c.stepFrames, stepFrames);
        }
    }
}

TEST(TestModeCursor, TheCursorRowIsRedForThirtyOfEverySixtyOneFramesAndAMoveStartsTheBlinkOver) {
    clTestModeCursor cursor(8, 2);
    int red = 0;
    for (int f = 0; f < 61 * 3; ++f) {
        cursor.Blink();
        red += cursor.Colour(2) == nsTestMode::RED ? 1 : 0;
        for (int row = 0; row < 8; ++row) {
            if (row != 2) {
                ASSERT_EQ(nsTestMode::WHITE, cursor.Colour(row));
            }
        }
    }
    EXPECT_EQ(30 * 3, red);
    for (int f = 0; f < 40; ++f) cursor.Blink();
    ASSERT_EQ(nsTestMode::WHITE, cursor.Colour(2));
    EXPECT_TRUE(cursor.Select(0, 7, Held(0, true)));
    EXPECT_EQ(3, cursor.Row());
    EXPECT_EQ(0, cursor.BlinkCount());
    EXPECT_EQ(nsTestMode::RED, cursor.Colour(3));
    EXPECT_EQ(nsTestMode::WHITE, cursor.Colour(2));
}

TEST(TestModeMenuTables, RowsArePlacedForTheStartUpWidthWhateverTheWidthIsLater) {
    // This process started at the compiled-in 640: the main menu's rows sit 250 pixels left of
    // its middle, 30 pixels apart from y 100.
    for (std::size_t i = 0; i < MainMenu.size(); ++i) {
        EXPECT_FLOAT_EQ(70.0f, MainMenu[i].x);
        EXPECT_FLOAT_EQ(100.0f + 30.0f * static_cast<float>(i), MainMenu[i].y);
        EXPECT_EQ(DATRUMS_LEFT_MIDDLE, MainMenu[i].anchor);
    }
    EXPECT_STREQ("COIN OPTIONS", MainMenu[0].label);
    EXPECT_STREQ("OTHERS", MainMenu[7].label);
    EXPECT_STREQ("MONITOR TEST", MainMenu[3].label);
    EXPECT_STREQ("GRADATION PATTERN", MTMenu[0].label);
    EXPECT_STREQ("EXIT", MTMenu[3].label);
    EXPECT_FLOAT_EQ(190.0f, GOMenu[0].x);
    EXPECT_FLOAT_EQ(240.0f, STMenu[7].x);
    EXPECT_FLOAT_EQ(450.0f, STMenu[7].y);
    EXPECT_EQ((std::array<int, 2>{640, 467}), FOTAVI_CAP_SIZE);
    EXPECT_EQ((std::array<int, 2>{338, 451}), FOTAVI_DATA_SIZE);

    // Placed for a wider screen they would move; the program never does that after start-up.
    nsTestMode::PlaceMenuTables(1360);
    EXPECT_FLOAT_EQ(430.0f, MainMenu[0].x);
    nsTestMode::PlaceMenuTables(640);
    EXPECT_FLOAT_EQ(70.0f, MainMenu[0].x);
}

}  // namespace
