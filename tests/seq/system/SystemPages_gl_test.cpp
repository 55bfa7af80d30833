// The system pages of the game flow, each driven frame by frame in its fiber slot: the power-on
// clock check (its shell commands, the operator's clock offset and the notice at the screen's
// centre), the test-mode wait page, the error page that freezes the 2-D layer from its third
// frame, and the load-wait page that ends one frame after the fader is clear.
#include "seq/system/clSeqClockCheckThread.h"
#include "seq/system/clSeqErrorModeThread.h"
#include "seq/system/clSeqLoadWaitThread.h"
#include "seq/system/clSeqTestModeWaitThread.h"

#include "common/clFader.h"
#include "common/clSpriteManager.h"
#include "support/GLTestWindow.h"
#include "support/RecordingCommandRunner.h"
#include "support/ScopedSaveTrees.h"
#include "support/SpriteTestImages.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Launches each page into the application's fiber manager and steps it with Frame, which gives the
// fibers their turn, lets a live page enter its sprites and draws the layer to a test window. The
// fixture builds the singletons the pages reach through getInstance and takes them down after each
// test. Pages are judged by the sprites they enter, the pixels read back, the flags they change
// and the shell commands caught by a recorder. A page ended by a test gets two more fiber passes
// so that it is destroyed.
constexpr int FONT_20_IMAGE = 45;  // the notice's font

// This and FirstSecondOf2010 are one second apart, on either side of the limit the clock check
// tests. They are plain functions because SetClockFunction is given their address.
ptime LastSecondOf2009() {
    return time_from_string("2009-12-31 23:59:59");
}
ptime FirstSecondOf2010() {
    return time_from_string("2010-01-01 00:00:00");
}

// The screen size is global, so SetUp keeps the old values in m_saved and TearDown puts them back
// for whatever test runs next.
class SystemPages : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_saved = {SCREEN_W, SCREEN_H};
        SCREEN_W = GLTestWindow::WIDTH;
        SCREEN_H = GLTestWindow::HEIGHT;
        EnsureSpriteShaders();
        images = std::make_unique<SpriteTestImages>();
        stImageFileData const& font = images->row(FONT_20_IMAGE);
        // The font sheet is filled with opaque white at its real size, so any part of it that a
        // glyph samples is white, and LitPixelsInRow can find the text without a real font
        // picture.
        images->solid(FONT_20_IMAGE, static_cast<int>(font.realSize[0]), static_cast<int>(font.realSize[1]),
                      {255, 255, 255, 255});
        new clGraphics();
        new clTestMode();
        new clApplication();
        clDrawError::create();
    }
    void TearDown() override {
        // The clock function is static and would outlive this fixture, so the test's own clock is
        // taken out here.
        clSeqClockCheckThread::SetClockFunction(nullptr);
        // The application goes first, and the fiber manager with it, while the other singletons
        // its pages use still stand.
        clApplication::destroyInstance();
        clDrawError::destroyInstance();
        clTestMode::destroyInstance();
        clGraphics::destroyInstance();
        images.reset();
        SCREEN_W = m_saved[0];
        SCREEN_H = m_saved[1];
        GLTest::TearDown();
    }

    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }
    static clSpriteManager* Layer() { return clGraphics::getInstance()->getSpriteManager(); }

    // One frame: every fiber's turn, then the page's drawing into the 2-D layer, shown on a black
    // window. Returns the number of sprites the page entered.
    int Frame(clFiber& page) {
        // A page may end in this turn. Its object outlives that turn, because the manager destroys
        // an ended fiber only in a later pass, so asking IsKilled below is still valid; an ended
        // page enters no sprites and the frame counts 0.
        Fibers().Run();
        ClearWindow(0, 0, 0, 1);
        Layer()->begin();
        if (!page.IsKilled()) {
            page.Draw();
        }
        Layer()->end();
        int const count = Layer()->getCount();
        Layer()->draw(0, 0, 0, 0);
        return count;
    }

    std::unique_ptr<SpriteTestImages> images;
    std::array<int, 2> m_saved{};
};

// Counts the pixels of row y whose red, green and blue are all above 128, so the black window and
// dim edge pixels are left out.
int LitPixelsInRow(RgbaImage const& shot, int y) {
    int lit = 0;
    for (int x = 0; x < shot.width; ++x) {
        stRGBA const p = shot.at(x, y);
        lit += p.r > 128 && p.g > 128 && p.b > 128 ? 1 : 0;
    }
    return lit;
}

TEST_F(SystemPages, AClockBefore2010IsResetInOneCommandCallAndTheNoticeStaysAtTheScreenCentre) {
    // Recorder and save trees must be in place before the page's first turn, because that turn
    // already issues the command and saves the setting.
    ScopedCommandRecorder const recorder;
    stScopedSaveTrees const saves;
    clSeqClockCheckThread::SetClockFunction(&LastSecondOf2009);
    clTestMode* const testMode = clTestMode::getInstance();
    // All seven fields start non-zero, so a reset that cleared only some of them would fail the
    // comparison with zeros below.
    testMode->m_clock_offset = {1, 2, 3, 4, 5, 6, 7};
    // Starts out true so that the false expected further down can only come from the page.
    clApplication::getInstance()->m_watch_block = true;
    clSeqClockCheckThread* const check = Fibers().Launch<clSeqClockCheckThread>();
    ASSERT_NE(nullptr, check);

    EXPECT_GT(Frame(*check), 0) << "the notice is drawn";
    RgbaImage const shot = ReadPixels(0, 0, GLTestWindow::WIDTH, GLTestWindow::HEIGHT);
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) {
        shot.SavePPM(std::string(dir) + "/clock_check_notice.ppm");
    }
    int const centre = GLTestWindow::HEIGHT / 2;
    EXPECT_GT(LitPixelsInRow(shot, centre), GLTestWindow::WIDTH / 4) << "the text runs through the centre";
    EXPECT_EQ(0, LitPixelsInRow(shot, centre + 20)) << "nothing far above the centre";
    EXPECT_EQ(0, LitPixelsInRow(shot, centre - 20)) << "nothing far below the centre";

    // The list has one element holding both lines, which shows that the two went out in a single
    // call. The argument of date reads month, day, hour, minute, year, second: 01 01 00 00 2010
    // .00 is midnight on 1 January 2010. The second line copies that time to the hardware clock.
    EXPECT_EQ((std::vector<std::string>{"su -c 'date 010100002010.00'\nsu -c 'hwclock --systohc'\n"}),
              recorder.commands());
    EXPECT_EQ((std::array<int32_t, 7>{}), testMode->m_clock_offset);
    EXPECT_TRUE(saves.Saved(clTestMode::CLOCK_FILE)) << "the cleared setting is saved";
    EXPECT_TRUE(testMode->m_clock_error);
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "the test switch is watched";

    // Out of sync for the rest of its life: no further reset, the notice every frame.
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(Frame(*check), 0);
    }
    EXPECT_FALSE(check->IsKilled());
    EXPECT_EQ(1u, recorder.commands().size());
    // Kill only marks the page as ended. The two passes that follow let the manager destroy it
    // while the singletons are still there.
    check->Kill();
    Fibers().Run();
    Fibers().Run();
}

TEST_F(SystemPages, AFailingClockResetIsLoggedAndChangesNothingElse) {
    ScopedCommandRecorder const recorder(256);
    stScopedSaveTrees const saves;
    clSeqClockCheckThread::SetClockFunction(&LastSecondOf2009);
    clTestMode* const testMode = clTestMode::getInstance();
    testMode->m_clock_offset = {1, 2, 3, 4, 5, 6, 7};
    clSeqClockCheckThread* const check = Fibers().Launch<clSeqClockCheckThread>();
    testing::internal::CaptureStdout();
    int const drawn = Frame(*check);
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("[CLOCK] ")) << log;
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(check->isOutOfSync());
    // Clearing and saving the offset doesn't depend on the command's result: the outcome is the
    // same as after a reset that worked.
    EXPECT_EQ((std::array<int32_t, 7>{}), testMode->m_clock_offset);
    EXPECT_TRUE(saves.Saved(clTestMode::CLOCK_FILE)) << "the cleared setting is saved";
    check->Kill();
    Fibers().Run();
    Fibers().Run();
}

TEST_F(SystemPages, AClockIn2010EndsTheCheckInItsFirstFrameDrawingNothing) {
    ScopedCommandRecorder const recorder;
    // The limit itself passes: exactly 2010-01-01 00:00:00 counts as a good clock.
    clSeqClockCheckThread::SetClockFunction(&FirstSecondOf2010);
    // Any id other than SEQ_ID_NONE would do here; it makes the page's own change to SEQ_ID_NONE
    // visible.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    clApplication::getInstance()->m_watch_block = true;
    clSeqClockCheckThread* const check = Fibers().Launch<clSeqClockCheckThread>();
    EXPECT_EQ(0, Frame(*check));
    EXPECT_TRUE(check->IsKilled());
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
    EXPECT_TRUE(recorder.commands().empty());
    EXPECT_FALSE(clTestMode::getInstance()->m_clock_error);
    EXPECT_TRUE(clApplication::getInstance()->m_watch_block) << "the boot flag is left to the boot";
}

TEST_F(SystemPages, TheTestModeWaitEndsInItsFirstTurnAndDrawsNothing) {
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_LEAVE_TEST);
    clSeqTestModeWaitThread* const wait = Fibers().Launch<clSeqTestModeWaitThread>();
    EXPECT_EQ(0, Frame(*wait));
    EXPECT_TRUE(wait->IsKilled());
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
}

TEST_F(SystemPages, TheErrorPageDrawsTwoFramesAndThenFreezesTheSequenceLayerUntilTheTestMode) {
    clApplication* const application = clApplication::getInstance();
    application->m_error_active = true;
    clSeqErrorModeThread* const error = Fibers().Launch<clSeqErrorModeThread>();
    clGraphics const* const graphics = clGraphics::getInstance();
    Frame(*error);
    EXPECT_TRUE(clDrawError::getInstance()->m_show);
    EXPECT_FALSE(graphics->isFrozen()) << "first frame";
    Frame(*error);
    EXPECT_FALSE(graphics->isFrozen()) << "second frame";
    // The page counts its own turns: two go by with the layer still live, and the freeze comes in
    // the third.
    Frame(*error);
    EXPECT_TRUE(graphics->isFrozen()) << "third frame";
    EXPECT_FALSE(error->IsKilled());

    // The page sees this flag in its next turn and ends there, taking back both the error display
    // and the active error.
    application->m_test_mode = true;
    Frame(*error);
    EXPECT_TRUE(error->IsKilled());
    EXPECT_FALSE(clDrawError::getInstance()->m_show);
    EXPECT_FALSE(application->m_error_active);
    EXPECT_EQ(SEQ_ID_NONE, application->GetNextSeqId());
}

TEST_F(SystemPages, TheLoadWaitEndsOneFrameAfterTheFaderIsClearAndLeavesItClear) {
    clFader* const fader = clGraphics::getInstance()->getFader();
    fader->setFade(1.0f, 0.0f, 0.0f, true);  // covered before
    clSeqLoadWaitThread* const page = Fibers().Launch<clSeqLoadWaitThread>();
    int frames = 0;
    int clearAt = -1;
    // The limit of 100 frames keeps a page that never ends from hanging the test; the assertion
    // after the loop then reports it.
    while (!page->IsKilled() && frames < 100) {
        Frame(*page);
        ++frames;
        // Stepping the fader after the turns means the page sees a clear fader one frame late,
        // which the frame count below relies on.
        fader->update();  // the frame loop's fader step, after the turns
        if (clearAt < 0 && fader->getFade() == 1.0f) {
            clearAt = frames;
        }
    }
    ASSERT_TRUE(page->IsKilled());
    // 0.1 s at 60 frames a second: clear after the sixth frame's step.
    EXPECT_EQ(6, clearAt);
    // With the fader clear after frame 6, the turn of frame 7 sees it and the turn of frame 8 ends
    // the page: 6 + 2 = 8.
    EXPECT_EQ(clearAt + 2, frames) << "the next turn finds it clear, the one after ends the page";
    Fibers().Run();
    Fibers().Run();
    EXPECT_EQ(0, Fibers().GetMember());
    EXPECT_EQ(1.0f, fader->getFade());
}

}  // namespace
