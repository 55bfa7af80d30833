/*
 * Checks that the console's page number wraps around and that its text grid follows the window
 * size, is emptied by clearing and is gone after quitting.
 */
#include "system/clConsole.h"

#include "common/ScreenSize.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Console, TargetsWrapAroundTheFourteenPages) {
    struct stCase {
        int n;
        int target;
    };
    // Negative targets wrap too: -15 + 28 is 13, just as 29 - 28 is 1.
    for (stCase const c : {stCase{-1, 13}, stCase{14, 0}, stCase{5, 5}, stCase{-15, 13}, stCase{29, 1}}) {
        clConsole::SetTarget(c.n);
        EXPECT_EQ(clConsole::GetTarget(), c.target) << c.n;
    }
    clConsole::SetTarget(0);
}

TEST(Console, InitSizesTheGridFromTheWindowAndClearKeepsItEmpty) {
    int const savedW = SCREEN_REAL_W;
    int const savedH = SCREEN_REAL_H;
    SCREEN_REAL_W = 1360;
    SCREEN_REAL_H = 768;
    clConsole::Init();
    EXPECT_EQ(clConsole::GetWidth(), 170);
    EXPECT_EQ(clConsole::GetHeight(), 38);
    ASSERT_TRUE(clConsole::isReady());
    // Each of the 38 rows takes 171 characters, one more than its 170 columns.
    EXPECT_EQ(clConsole::GetBuffer().size(), 38u * 171u);
    clConsole::Print(0, 1, 1, "%d", 42);
    clConsole::Clear();
    EXPECT_TRUE(std::all_of(clConsole::GetBuffer().begin(), clConsole::GetBuffer().end(),
                            [](char c) { return c == '\0'; }));
    clConsole::Quit();
    EXPECT_FALSE(clConsole::isReady());
    clConsole::Clear();  // without a buffer: nothing to do
    SCREEN_REAL_W = savedW;
    SCREEN_REAL_H = savedH;
}

}  // namespace
