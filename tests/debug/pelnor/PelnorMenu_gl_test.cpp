// The Pelnor debug menu through its launcher, keys pressed frame by frame: the cursor, the key
// repeat, the launchers its rows start (recorded in place of the screens, and once the real
// screens) and the dress-up award step.
#include "debug/DeveloperKeysHarness.h"

#include "debug/pelnor/seq_debug_pelnor.h"
#include "game/clGame.h"
#include "seq/MenuCarScreenManagers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace nsDeveloperTest;
using nsPelnorMenu::Menu;
using nsPelnorMenu::tLauncher;

class PelnorMenu : public DeveloperKeys {
protected:
    void TearDown() override {
        nsPelnorMenu::sm_launch_hook = nullptr;
        DeveloperKeys::TearDown();
    }
    // Launchers are recorded, with the dress-up award number at their start, instead of run.
    void RecordLaunches() {
        nsPelnorMenu::sm_launch_hook = [this](tLauncher launcher) {
            m_launched.push_back(launcher);
            m_award.push_back(game()->m_dressup_progress);
            return 0;
        };
    }
    // Decides row `row` of a fresh menu from `frame`; returns the frame of the next menu.
    int Choose(int frame, int row) {
        int const f = Tap(frame, KEY_DOWN, row);
        Press(f, KEY_O);
        return f + 4;
    }
    static int Cursor() {
        clSeqDebugPelnorThread const* const page = LiveScreen<clSeqDebugPelnorThread>();
        return page != nullptr ? page->cursor() : -1;
    }

    std::vector<tLauncher> m_launched;
    std::vector<int> m_award;
};

TEST_F(PelnorMenu, UpOnTheFirstRowSelectsExitWhichEndsTheMenuWithZeroAndStartsNothing) {
    RecordLaunches();
    Press(2, KEY_UP);
    Press(4, KEY_O);
    std::map<int, int> cursor;
    watch = [&](int frame) {
        cursor[frame] = Cursor();
        if (frame < 3) nsQuiber::DrawnTexts().clear();
    };
    stRun const run = RunScreen(&SeqDebugPelnor, 60);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(0, cursor[2]);
    EXPECT_EQ(19, cursor[3]);
    EXPECT_EQ(nsPelnorMenu::EXIT_ID, nsPelnorMenu::g_seq_id);
    EXPECT_TRUE(m_launched.empty());
    // The frames drawn from frame 2 on: the title, every row and the cursor on the exit row.
    EXPECT_TRUE(Drawn("Pelnor Debug Menu", 30.0f, 30.0f, 6));
    for (int row = 0; row < nsPelnorMenu::ROWS; ++row) {
        EXPECT_TRUE(Drawn(Menu[row].label, 100.0f, 60.0f + 26.0f * row, 6)) << Menu[row].label;
    }
    EXPECT_TRUE(Drawn("->", 70.0f, 60.0f + 26.0f * 19, 6));
}

TEST_F(PelnorMenu, HoldingDownStepsAtOnceThenAfter30FramesThenEvery8) {
    RecordLaunches();
    Press(2, STICK_DOWN, 60);
    Press(Tap(70, KEY_UP, 6), KEY_O);  // row 5 up to the exit row
    std::vector<int> steps;  // frames in which the cursor moved
    int last = 0;
    watch = [&](int frame) {
        int const now = Cursor();
        if (frame > 66) return;
        if (now != last) steps.push_back(frame - 1);
        last = now;
    };
    stRun const run = RunScreen(&SeqDebugPelnor, 120);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ((std::vector<int>{2, 32, 40, 48, 56}), steps);
    EXPECT_EQ(5, last);
}

TEST_F(PelnorMenu, EveryRowStartsItsLauncherOnceAndTheMenuComesBackUntilExit) {
    RecordLaunches();
    int frame = 2;
    for (int row = 0; row < nsPelnorMenu::ROWS - 1; ++row) frame = Choose(frame, row);
    Press(Tap(frame, KEY_UP), KEY_O);
    stRun const run = RunScreen(&SeqDebugPelnor, 600);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    ASSERT_EQ(static_cast<std::size_t>(nsPelnorMenu::ROWS - 1), m_launched.size());
    for (int row = 0; row < nsPelnorMenu::ROWS - 1; ++row) {
        EXPECT_EQ(Menu[row].launcher, m_launched[static_cast<std::size_t>(row)]) << Menu[row].label;
    }
}

TEST_F(PelnorMenu, DressUpPartsStepsTheAwardNumberBeforeItsScreenFrom36And0To1) {
    struct stCase {
        int before;
        int at_start;
    };
    for (stCase const c : {stCase{36, 1}, stCase{0, 1}, stCase{17, 18}}) {
        SCOPED_TRACE(c.before);
        m_launched.clear();
        m_award.clear();
        RecordLaunches();
        game()->m_dressup_progress = c.before;
        int const next = Choose(2, 1);
        Press(Tap(next, KEY_UP), KEY_O);
        stRun const run = RunScreen(&SeqDebugPelnor, 60);
        ASSERT_FALSE(run.overran);
        ASSERT_EQ(1u, m_launched.size());
        EXPECT_EQ(Menu[1].launcher, m_launched[0]);
        EXPECT_EQ(c.at_start, m_award[0]);
    }
}

TEST_F(PelnorMenu, TheRealScreensEndedEarlyLeaveFiberSlotsImagesAndTexturesAsBeforeOnTheirSecondRun) {
    // The first run of each screen loads what the screens keep for good (fonts, shared sheets);
    // the second run of them all must leave exactly what the first left.
    MenuCarScreenManagers managers;
    managers.Create(64, 64);
    auto runAll = [this] {
        for (int row = 0; row < nsPelnorMenu::ROWS - 1; ++row) {
            SCOPED_TRACE(Menu[row].label);
            EXPECT_TRUE(RunScreen(Menu[row].launcher, 4).overran) << "ended by the budget";
            EXPECT_EQ(0, LiveFibers());
        }
    };
    runAll();
    int const imagesBefore = LiveImages();
    int const texturesBefore = LiveTextures();
    runAll();
    EXPECT_EQ(imagesBefore, LiveImages());
    EXPECT_EQ(texturesBefore, LiveTextures());
    managers.Destroy();
}

}  // namespace
