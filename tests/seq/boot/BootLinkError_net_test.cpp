// The boot over a real link in a network namespace of its own, whose address is not the one the
// link was given (as on a PC where the address commands do not run): the link sessions run, but
// the own cabinet is never seen linked, so the check runs out after its 3600 frames with the link
// error. The boot then stays on its page with every line failed until the test switch, and the
// fibers it made have left their slots. Every frame services the link as the frame loop does.
// The check's frames also show how long the notice of a camera switched off stays up.
#include "seq/boot/clSeqBootThread.h"

#include "common/clConfig.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/NetCabinet.h"
#include "network/clNet.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "system/clApplication.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "testmode/clTestMode.h"

#include "support/NetNamespace.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace nsNetTest;

constexpr uint32_t NAMESPACE_ADDRESS = 0xC0A8010Bu;  // 192.168.1.11, pcb 0 of one
constexpr uint32_t GIVEN_ADDRESS = 0xC0A8020Bu;      // 192.168.2.11: what the link reads as its own
constexpr int FRAME_LIMIT = 4000;                    // the check's 3600 frames and the start

class BootOverAForeignAddress : public ::testing::Test {
protected:
    void SetUp() override {
        m_lan = std::make_unique<clTestLan>(std::vector<uint32_t>{NAMESPACE_ADDRESS});
        if (!m_lan->failure().empty()) {
            return;
        }
        MakeSaveTree(m_dir.path());
        std::ofstream(m_dir.file("save0/ifconfig.txt")) << InterfaceText(GIVEN_ADDRESS, 0);
        m_work = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        CreateSaveDirectories();
        setenv("GAME_LINK_ISOLATED", "1", 1);
        clSeqBootThread::sm_store_loaded = false;
        clConfig* const config = new clConfig();
        config->USE_JAMMA_DEVICE = false;
        config->USE_CAMERA_DEVICE = false;
        config->USE_BOOT_RUN = false;
        new clTestMode();  // PCB ID 1 of 1, as the link is given
        new clApplication();
        new clGhostManager();
        clDrawError::create();
        m_net = std::make_unique<clNet>(TestConfig(m_dir.path()));
        m_net->setGroup(1);
        m_net->setPcbId(0);
        m_net->setTotalMachine(1);
    }
    void TearDown() override {
        if (clApplication::getInstance() != nullptr) {
            // The fibers end where the link was started: its threads are that namespace's.
            m_lan->at(0).run([] {
                clApplication::getInstance()->m_fibers.KillAll();
                for (int pass = 0; pass < 3; ++pass) {
                    clApplication::getInstance()->m_fibers.Run();
                }
            });
            m_lan->at(0).run([this] { m_net.reset(); });
            clNet::sm_instance = nullptr;
            clCoinErrorProc::destroyInstance();
            clDrawError::destroyInstance();
            clGhostManager::destroyInstance();
            clApplication::destroyInstance();
            clTestMode::destroyInstance();
            clConfig::destroyInstance();
        }
        unsetenv("GAME_LINK_ISOLATED");
        m_work.reset();
    }

    // Frames, each servicing the link and giving the fibers their turns, in the namespace. The
    // frames run back to back, not 1/60 s apart: once the check has started the link sessions,
    // the next frame waits until they run, as they would within the check's frames on a cabinet.
    template <class tUntil>
    int RunFrames(int limit, tUntil until) {
        int frames = 0;
        m_lan->at(0).run([&] {
            while (frames < limit && !until()) {
                WaitForTheSessions();
                m_net->update();
                clApplication::getInstance()->m_fibers.Run();
                ++frames;
            }
        });
        return frames;
    }
    void WaitForTheSessions() const {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_net->isStop() && !m_net->isRun() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static int UsedSlots() { return clApplication::getInstance()->m_fibers.GetMember(); }

    ScopedCommandRecorder m_commands;
    TempDir m_dir;
    std::unique_ptr<clTestLan> m_lan;
    std::unique_ptr<ScopedWorkingDirectory> m_work;
    std::unique_ptr<clNet> m_net;
};

TEST_F(BootOverAForeignAddress, TheCheckRunsOutWithTheLinkErrorAndTheBootStaysOnItsPage) {
    if (!m_lan->failure().empty()) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << m_lan->failure() << ")";
    }
    clSeqBootThread* const boot = clApplication::getInstance()->m_fibers.Launch<clSeqBootThread>();
    ASSERT_NE(nullptr, boot);
    bool sawTimer = false;
    RunFrames(FRAME_LIMIT, [&] {
        sawTimer = sawTimer || boot->m_link_timer == clSeqBootNetThread::LINK_TIMER_START - 1;
        return boot->m_ended;
    });
    ASSERT_TRUE(boot->m_ended) << "the check did not end";
    EXPECT_TRUE(sawTimer) << "the link sessions ran and the check counted down from 3600";
    EXPECT_TRUE(m_net->isRun());
    EXPECT_TRUE(boot->m_link_error) << "the own cabinet was never linked";
    for (int pcb = 0; pcb < clSeqBootNetThread::PCB_COUNT; ++pcb) {
        EXPECT_EQ(clSeqBootNetThread::LINK_NG, boot->m_link_state[static_cast<size_t>(pcb)]) << "line " << pcb + 1;
    }

    RunFrames(120, [] { return false; });
    EXPECT_FALSE(boot->IsKilled()) << "only the test switch leads on";
    EXPECT_FALSE(clApplication::getInstance()->m_watch_block) << "the test switch is watched";
    EXPECT_EQ(1, UsedSlots()) << "the net fiber and the merge fiber it made have gone; the boot stays";

    boot->Kill();  // the test switch, through the frame loop
    RunFrames(3, [] { return false; });
    EXPECT_EQ(0, UsedSlots());
}

}  // namespace

// CAMERA POWER MANUAL with its switch OFF: the camera is not started and the emergency notice
// (error 19) shows while the boot goes on to its link check, for 300 frames. A coin jam meanwhile
// shows the coin error, which stays when the notice goes.
class BootNoticeOverAForeignAddress : public BootOverAForeignAddress, public ::testing::WithParamInterface<bool> {};

TEST_P(BootNoticeOverAForeignAddress, TheNoticeOfACameraSwitchedOffStaysUp300FramesOfTheLinkCheck) {
    if (!m_lan->failure().empty()) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << m_lan->failure() << ")";
    }
    bool const coinJam = GetParam();
    constexpr int JAM_AFTER = 100;  // frames of the notice
    clCoinErrorProc::create();
    clConfig::getInstance()->USE_CAMERA_DEVICE = true;
    clTestMode::getInstance()->m_camera_manual_flag = true;
    clTestMode::getInstance()->m_camera_flag = false;
    clSeqBootThread* const boot = clApplication::getInstance()->m_fibers.Launch<clSeqBootThread>();
    ASSERT_NE(nullptr, boot);
    clDrawError const& error = *clDrawError::getInstance();
    int shown = 0;          // frames after which the notice was up
    int timerAtHide = -1;   // the link timer in the first frame after it went
    bool coinShownAtHide = false;
    RunFrames(FRAME_LIMIT, [&] {
        if (shown == 0 && error.m_show) {
            EXPECT_EQ(static_cast<std::uint32_t>(clDrawError::ERROR_EMERGENCY), error.getType());
        }
        shown += error.m_show ? 1 : 0;
        if (coinJam && shown == JAM_AFTER && !clCoinErrorProc::getInstance()->m_active) {
            clCoinErrorProc::getInstance()->SetError(clCoinErrorProc::TYPE_COIN_JAM);
        }
        if (!error.m_show && shown > 0 && timerAtHide < 0) {
            timerAtHide = boot->m_link_timer;
            coinShownAtHide = error.m_coin_shown;
        }
        return boot->m_ended;
    });
    ASSERT_TRUE(boot->m_ended);
    EXPECT_EQ(clSeqBootThread::CHECK_PASSED, boot->m_camera_check);
    EXPECT_EQ(clSeqBootThread::NOTICE_FRAMES, shown);
    EXPECT_GT(timerAtHide, 0) << "hidden while the link check still ran";
    EXPECT_EQ(coinJam, coinShownAtHide) << "the coin error stays on screen";
}

INSTANTIATE_TEST_SUITE_P(CoinJam, BootNoticeOverAForeignAddress, ::testing::Bool(),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return std::string(info.param ? "WithACoinJam" : "Alone");
                         });
