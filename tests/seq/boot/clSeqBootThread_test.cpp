// The boot without a window: the player store on power-on, the order of the checks, the wheel
// check against the emulated wheel board, the errors it raises, the waits for good and the
// fiber slots the boot leaves behind.
#include "seq/boot/clSeqBootThread.h"

#include "common/clConfig.h"
#include "network/clNet.h"
#include "game/ghost/GhostStoreFixture.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "system/clApplication.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

#include "support/RecordingCommandRunner.h"
#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace nsGhostStoreTest;

bool PowerRequested() {
    return (q7jvio[1].gout[0] & 0x80) != 0;
}

class Boot : public ::testing::Test {
protected:
    static constexpr int FRAME_LIMIT = 4000;  // the wheel driver gives up after 3600 polls

    void SetUp() override {
        g_seconds = 1773129600;
        m_previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
        CreateSaveDirectories();
        clSeqBootThread::sm_store_loaded = false;
        clConfig* const config = new clConfig();
        config->USE_JAMMA_DEVICE = false;
        config->USE_CAMERA_DEVICE = false;
        config->USE_BOOT_RUN = false;
        new clTestMode();
        new clApplication();
        new clGhostManager();
        clDrawError::create();
        clCoinErrorProc::create();
        m_step = clKickback::sm_step_ns;
        clKickback::sm_step_ns = 0;
        clSystemQ7::setError(false);
    }
    void TearDown() override {
        clApplication::getInstance()->m_fibers.KillAll();
        for (int pass = 0; pass < 3; ++pass) {
            clApplication::getInstance()->m_fibers.Run();
        }
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        unsetenv("GAME_SERIAL_PORT1");
        clSystemQ7::setError(false);
        clCoinErrorProc::destroyInstance();
        clDrawError::destroyInstance();
        clGhostManager::destroyInstance();
        clApplication::destroyInstance();
        clTestMode::destroyInstance();
        clConfig::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previous);
    }

    // The emulated wheel board on a pseudo-terminal, powered through the I/O board's output as on
    // the cabinet.
    void UseWheelBoard() {
        clConfig::getInstance()->USE_JAMMA_DEVICE = true;
        m_line = std::make_unique<clWheelBoardPty>();
        ASSERT_TRUE(m_line->isOpen());
        setenv("GAME_SERIAL_PORT1", m_line->slavePath().c_str(), 1);
        m_line->setPowerSource(&PowerRequested);
        q7jvio[1].gout[0] = 0;
    }

    // One frame: the board thread's tick of the wheel driver, then the fibers' turns.
    void Frame() {
        clKickback* const wheel = clKickback::getInstance();
        if (wheel != nullptr && m_line != nullptr) {
            wheel->exec();
            m_line->service(wheel->isWaitingForAnswer() ? 200 : 1);
        }
        clApplication::getInstance()->m_fibers.Run();
    }

    clSeqBootThread* Start() {
        m_boot = clApplication::getInstance()->m_fibers.Launch<clSeqBootThread>();
        return m_boot;
    }

    // Frames until the boot has ended or waits for good; the number of frames it took.
    int RunChecks() {
        for (int frame = 1; frame <= FRAME_LIMIT; ++frame) {
            Frame();
            if (m_boot->IsKilled() || m_boot->m_ended) {
                return frame;
            }
        }
        ADD_FAILURE() << "the boot neither ended nor settled";
        return FRAME_LIMIT;
    }

    // Runs one boot to its end; its next-sequence id.
    int BootToEnd() {
        clApplication* const application = clApplication::getInstance();
        Start();
        EXPECT_TRUE(application->m_watch_block) << "the boot flag is set while the boot is made";
        RunChecks();
        EXPECT_TRUE(m_boot->IsKilled());
        for (int pass = 0; pass < 3; ++pass) {
            Frame();
        }
        return application->GetNextSeqId();
    }

    static int UsedSlots() { return clApplication::getInstance()->m_fibers.GetMember(); }

    TempDir saves;
    ScopedWorkingDirectory work{saves.path()};
    clLocale::tfSystemSeconds m_previous = nullptr;
    std::unique_ptr<clWheelBoardPty> m_line;
    clSeqBootThread* m_boot = nullptr;
    long m_step = 0;
};

TEST_F(Boot, ThePowerOnBootLoadsTheStoreAndDeletesUnusedFiles) {
    stGhostPinPlayerData const player = PinPlayer(1, SecondsAgo(60));
    WritePinFiles(player);
    std::string const orphan = nsGhostData::GetTrailFileName(clGhostId(clGhostId::TYPE_PPL, 2, 1000), Course(0));
    WriteSaveFile(orphan, std::vector<uint8_t>(32, 3));
    ASSERT_EQ(0, clGhostManager::getInstance()->playerCount());

    Start();
    Frame();
    EXPECT_TRUE(m_boot->m_load_pending) << "the first frame only shows the wait text";
    EXPECT_EQ(0, clGhostManager::getInstance()->playerCount());
    Frame();
    EXPECT_FALSE(m_boot->m_load_pending);
    EXPECT_EQ(1, clGhostManager::getInstance()->playerCount()) << "loaded in the frame after the wait text";
    RunChecks();
    EXPECT_TRUE(m_boot->IsKilled());
    EXPECT_FALSE(Exists(orphan)) << "a trail of no stored player";
    for (std::string const& file : PinFiles(player)) {
        EXPECT_TRUE(Exists(file)) << file;
    }
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "cleared at the boot's end";
    EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
}

TEST_F(Boot, ABootAfterTheTestModeLoadsNothing) {
    BootToEnd();
    WritePinFiles(PinPlayer(3, SecondsAgo(60)));
    clTestMode::getInstance()->m_boot_run = false;  // as entering the test mode leaves it
    Start();
    EXPECT_FALSE(m_boot->m_load_pending) << "no wait text";
    RunChecks();
    EXPECT_EQ(0, clGhostManager::getInstance()->playerCount());
}

TEST_F(Boot, AFirstBootAfterTheTestModeStillLoadsTheStore) {
    // Out of the clock check straight into the test mode: the power-on flag is gone by the first
    // boot, and the store must not stay empty until the next power-on.
    WritePinFiles(PinPlayer(4, SecondsAgo(60)));
    clTestMode::getInstance()->m_boot_run = false;
    BootToEnd();
    EXPECT_EQ(1, clGhostManager::getInstance()->playerCount());
}

TEST_F(Boot, TheWheelPassesItsSelfCheckAndTheBootGoesOnToTheOtherChecks) {
    UseWheelBoard();
    Start();
    EXPECT_EQ(clSeqBootThread::CHECK_RUNNING, m_boot->m_steer_check);
    RunChecks();
    EXPECT_TRUE(m_boot->IsKilled());
    EXPECT_EQ(clSeqBootThread::CHECK_PASSED, m_boot->m_steer_check);
    EXPECT_FALSE(clDrawError::getInstance()->m_show);
    EXPECT_FALSE(clApplication::getInstance()->m_device_error);
    EXPECT_FALSE(m_line->board().powered()) << "the self-check switches the wheel off again";
}

struct stWheelCase {
    char const* name;
    bool jamma;           // USE_JAMMA_DEVICE
    bool steeringPower;   // STEERING POWER
    char const* boardError;  // raised by the wheel board for good, or null
    bool ioError;         // the I/O board reports an error
    int check;            // the steering check state at the end
    int errorType;        // the error screen's type, or -1 for none shown
    bool waitsForGood;    // stays on the page until the test switch
    bool cameraChecked;   // the camera check ran (and the link check after it)
};

class BootWheel : public Boot, public ::testing::WithParamInterface<stWheelCase> {};

TEST_P(BootWheel, EndsOrStaysAsTheWheelAndBoardsSay) {
    stWheelCase const& c = GetParam();
    if (c.jamma) {
        UseWheelBoard();
        if (c.boardError != nullptr) {
            m_line->board().raiseError(c.boardError, true);
        }
    }
    clTestMode::getInstance()->m_steering_power_flag = c.steeringPower;
    clSystemQ7::setError(c.ioError);
    clConfig::getInstance()->USE_CAMERA_DEVICE = true;  // no camera manager: the camera step passes through
    Start();
    RunChecks();
    EXPECT_EQ(c.check, m_boot->m_steer_check);
    clDrawError const& error = *clDrawError::getInstance();
    if (c.errorType < 0) {
        EXPECT_FALSE(error.m_show);
    } else {
        EXPECT_TRUE(error.m_show);
        EXPECT_EQ(static_cast<std::uint32_t>(c.errorType), error.getType());
    }
    EXPECT_EQ(c.errorType >= 0, clApplication::getInstance()->m_device_error);
    EXPECT_EQ(c.cameraChecked, m_boot->m_camera_check == clSeqBootThread::CHECK_PASSED);
    if (c.waitsForGood) {
        for (int frame = 0; frame < 120; ++frame) {
            Frame();
        }
        EXPECT_FALSE(m_boot->IsKilled()) << "only the test switch leads on";
        EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "the test switch is watched";
    } else {
        EXPECT_TRUE(m_boot->IsKilled());
    }
}

// The I/O-board error is 13 (E30); the wheel board's own "E05" is the table's type 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootWheel,
    ::testing::Values(
        stWheelCase{"Passes", true, true, nullptr, false, clSeqBootThread::CHECK_PASSED, -1, false, true},
        stWheelCase{"BoardErrorWithPowerOn", true, true, "E05", false, clSeqBootThread::CHECK_FAILED, 4, true, false},
        stWheelCase{"SilentIoBoardWithPowerOn", true, true, nullptr, true, clSeqBootThread::CHECK_FAILED, 13, true,
                    false},
        stWheelCase{"SilentIoBoardWithPowerOff", true, false, nullptr, true, clSeqBootThread::CHECK_FAILED, 13,
                    false, false},
        stWheelCase{"PowerOffIsNotChecked", true, false, nullptr, false, clSeqBootThread::CHECK_NONE, -1, false,
                    true},
        stWheelCase{"NoBoardsIsNotChecked", false, true, nullptr, false, clSeqBootThread::CHECK_NONE, -1, false,
                    true}),
    [](::testing::TestParamInfo<stWheelCase> const& info) { return std::string(info.param.name); });

TEST_F(Boot, ACoinErrorKeepsTheScreenAndTheBootErrorIsNotShown) {
    UseWheelBoard();
    clSystemQ7::setError(true);
    clCoinErrorProc::getInstance()->SetError(clCoinErrorProc::TYPE_COIN_JAM);
    ASSERT_TRUE(clCoinErrorProc::getInstance()->m_active);
    Start();
    RunChecks();
    EXPECT_EQ(clSeqBootThread::CHECK_FAILED, m_boot->m_steer_check) << "the state changes either way";
    EXPECT_TRUE(clDrawError::getInstance()->m_coin_shown);
    EXPECT_NE(static_cast<std::uint32_t>(clDrawError::ERROR_IO_BOARD), clDrawError::getInstance()->getType());
}

TEST_F(Boot, OffACabinetTheLinkIsNotStartedAndTheBootGoesOnWithoutIt) {
    ScopedCommandRecorder const commands;
    unsetenv("GAME_CABINET");
    unsetenv("GAME_LINK_ISOLATED");
    new clNet();
    Start();
    RunChecks();
    EXPECT_TRUE(m_boot->IsKilled());
    EXPECT_FALSE(clNet::getInstance()->isRun()) << "no session listens or sends";
    EXPECT_FALSE(m_boot->m_link_error);
    EXPECT_EQ(0, m_boot->m_link_timer);
    for (int pass = 0; pass < 3; ++pass) {
        Frame();
    }
    EXPECT_EQ(0, UsedSlots());
    clNet::destroyInstance();
}

TEST_F(Boot, TheCountDownShowsSecondsAndHundredths) {
    struct {
        int frames;
        char const* text;
    } const cases[] = {{3600, "060:00"}, {3599, "059:98"}, {60, "001:00"}, {59, "000:98"}, {1, "000:01"}};
    for (auto const& c : cases) {
        EXPECT_EQ(c.text, clSeqBootThread::CountDownText(c.frames)) << c.frames;
    }
}

// A boot that waits for good is left through the test switch: the frame loop ends the boot's
// fiber. A boot that failed its steering check never started its link check: the net fiber it made
// must end with the boot, whichever way the boot ends.
TEST_F(Boot, TwentyBootsThroughFailuresAndTestModeRoundTripsKeepTheSlotCount) {
    ScopedCommandRecorder const commands;
    new clNet();
    UseWheelBoard();
    clSystemQ7::setError(true);
    int afterFirst = -1;
    for (int boot = 0; boot < 20; ++boot) {
        bool const waits = boot % 2 == 0;
        clTestMode::getInstance()->m_steering_power_flag = waits;
        clTestMode::getInstance()->m_boot_run = false;
        Start();
        RunChecks();
        ASSERT_EQ(clSeqBootThread::CHECK_FAILED, m_boot->m_steer_check);
        if (waits) {
            ASSERT_FALSE(m_boot->IsKilled()) << "boot " << boot << " waits for the test switch";
            m_boot->Kill();  // the test switch, through the frame loop
        } else {
            ASSERT_TRUE(m_boot->IsKilled()) << "boot " << boot;
        }
        for (int pass = 0; pass < 4; ++pass) {
            Frame();
        }
        if (afterFirst < 0) {
            afterFirst = UsedSlots();
        }
        EXPECT_EQ(afterFirst, UsedSlots()) << "after boot " << boot;
    }
    EXPECT_EQ(0, afterFirst);
    clApplication::getInstance()->m_fibers.KillAll();
    for (int pass = 0; pass < 3; ++pass) {
        Frame();
    }
    clNet::destroyInstance();
}

}  // namespace
