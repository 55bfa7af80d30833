// The link test page in this process, in a network namespace of its own, with the other cabinets
// as net_cabinet processes in theirs, all on one bridge. Frames come at a cabinet's pace (the
// link counts its patience in frames), servicing the link as the frame loop does; the page's log
// is read from standard output.
#include "network/CabinetProcesses.h"

#include "debug/quiber/testNet.h"
#include "main/SaveDirectories.h"
#include "system/clApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;

// A cabinet of a case besides the page: its place and a command sent once it runs.
struct stPeer {
    int pcb;
    int host;             // last byte of its address on 192.168.1.x
    char const* command;  // or null
};

class QuiberNetPage : public ::testing::Test {
protected:
    // The page at pcb `pcb` of `total` on host `host`; the peers beside it. With `network` false
    // the page's namespace has no network at all. False when namespaces cannot be made here.
    bool Make(int pcb, int total, int host, std::vector<stPeer> const& peers, bool network = true) {
        std::vector<uint32_t> addresses{0xC0A80100u | static_cast<uint32_t>(host)};
        for (stPeer const& peer : peers) addresses.push_back(0xC0A80100u | static_cast<uint32_t>(peer.host));
        if (network) {
            m_lan = std::make_unique<clTestLan>(addresses);
            m_failure = m_lan->failure();
        } else {
            m_alone = std::make_unique<clNamespaceThread>();
            m_failure = m_alone->failure();
        }
        if (!m_failure.empty()) return false;
        MakeSaveTree(m_dir.path());
        std::ofstream(m_dir.file("save0/ifconfig.txt")) << InterfaceText(addresses[0], 0);
        m_work = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        CreateSaveDirectories();
        setenv("GAME_LINK_ISOLATED", "1", 1);
        new clApplication();
        m_net = std::make_unique<clNet>(TestConfig(m_dir.path()));
        m_net->setGroup(GROUP);
        m_net->setPcbId(pcb);
        m_net->setTotalMachine(total);
        // Only the page allows and denies: the link's own new-connection check, which would allow
        // a denied pcb again after a while, stays off, as it is while the boot checks the link.
        m_net->SetCheckNewConnect(false);
        m_peer_places = peers;
        m_addresses = addresses;
        return true;
    }
    // Starts the other cabinets, once the page's own link runs: the page's cabinet is then the
    // first of the group and, as the lowest pcb, its master.
    bool StartPeers() {
        std::vector<stPeer> const& peers = m_peer_places;
        std::vector<uint32_t> const& addresses = m_addresses;
        int const total = m_net->getTotalMachine();
        for (size_t i = 0; i < peers.size(); ++i) {
            m_dirs.push_back(std::make_unique<TempDir>());
            MakeSaveTree(m_dirs.back()->path());
            std::ofstream(m_dirs.back()->file("save0/ifconfig.txt")) << InterfaceText(addresses[i + 1], peers[i].pcb);
            m_peers.push_back(std::make_unique<clCabinetProcess>(m_lan->at(i + 1), m_dirs.back()->path(), peers[i].pcb,
                                                                 16, total));
            if (!m_peers.back()->started()) {
                m_failure = "net_cabinet did not start";
                return false;
            }
            if (peers[i].command != nullptr) m_peers.back()->send(peers[i].command);
        }
        return true;
    }
    void TearDown() override {
        if (clApplication::getInstance() != nullptr) {
            Space().run([this] {
                clApplication::getInstance()->m_fibers.KillAll();
                for (int pass = 0; pass < 3; ++pass) clApplication::getInstance()->m_fibers.Run();
                m_net.reset();
            });
            clNet::sm_instance = nullptr;
            clApplication::destroyInstance();
        }
        m_peers.clear();
        unsetenv("GAME_LINK_ISOLATED");
        m_work.reset();
    }
    clNamespaceThread& Space() { return m_lan ? m_lan->at(0) : *m_alone; }

    // Runs the page's frames, each after the link's update, at most one a cabinet frame, until
    // `until` holds after a frame or `limit` frames have run; returns the frames run. `each` sees
    // the page after every frame.
    template <typename Until, typename Each>
    int RunFrames(int limit, Until until, Each each) {
        int frames = 0;
        Space().run([&] {
            auto next = std::chrono::steady_clock::now();
            while (frames < limit && m_page != nullptr && !until()) {
                std::this_thread::sleep_until(next);
                next += CABINET_FRAME;
                m_net->update();
                clApplication::getInstance()->m_fibers.Run();
                ++frames;
                if (m_first_timer == 0 && PageAlive()) m_first_timer = m_page->timer();
                each();
            }
        });
        return frames;
    }
    // Launches the page and runs its frames until its link runs, then starts the other cabinets.
    void Launch() {
        m_page = clApplication::getInstance()->m_fibers.Launch<clDebugNetThread>();
        ASSERT_NE(nullptr, m_page);
        if (!m_peer_places.empty()) {
            RunFrames(clDebugNetThread::START_POLLS, [this] { return m_net->isRun(); }, [] {});
            ASSERT_TRUE(m_net->isRun());
            ASSERT_TRUE(StartPeers()) << m_failure;
        }
    }
    bool PageAlive() const {
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = clApplication::getInstance()->m_fibers.Slot(i);
            if (slot.isAlive() && slot.object == m_page) return true;
        }
        return false;
    }
    static bool Has(std::string const& log, std::string const& line) {
        return log.find(line + "\n") != std::string::npos;
    }

    std::string m_failure;
    ScopedCommandRecorder m_commands;
    TempDir m_dir;
    std::unique_ptr<clTestLan> m_lan;
    std::unique_ptr<clNamespaceThread> m_alone;
    std::unique_ptr<ScopedWorkingDirectory> m_work;
    std::unique_ptr<clNet> m_net;
    std::vector<std::unique_ptr<TempDir>> m_dirs;
    std::vector<std::unique_ptr<clCabinetProcess>> m_peers;
    std::vector<stPeer> m_peer_places;
    std::vector<uint32_t> m_addresses;
    clDebugNetThread* m_page = nullptr;
    int m_first_timer = 0;  // the countdown after the first frame of the check
};

constexpr int LINK_FRAMES = 60 * 60;  // a minute of frames: far more than four cabinets take to link

TEST_F(QuiberNetPage, FourCabinetsLinkAndTheCheckEndsWithNoMoreLinkEveryPcbAllowedAndPcb1Master) {
    if (!Make(0, 4, 11, {{1, 12, nullptr}, {2, 13, nullptr}, {3, 14, nullptr}})) {
        GTEST_SKIP() << "NOT TESTED: " << m_failure;
    }
    testing::internal::CaptureStdout();
    Launch();
    RunFrames(LINK_FRAMES, [&] { return m_page->ended(); }, [] {});
    RunFrames(3, [] { return false; }, [] {});
    std::string const log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_page->ended()) << log;
    EXPECT_EQ(clDebugNetThread::LINK_CHECK_FRAMES - 1, m_first_timer);
    EXPECT_EQ("299:98", clDebugNetThread::CountdownText(m_first_timer));
    EXPECT_TRUE(log.find("[seqTestNet] NET eth2 192.168.1.11 255.255.255.0 \n") != std::string::npos) << log;
    for (char const* line : {"[seqTestNet] START LINK CHECK", "[seqTestNet] PCBID 0 Total Machine 4",
                             "[seqTestNet] PCB0 CONNECTED", "[seqTestNet] PCB1 CONNECTED", "[seqTestNet] PCB2 CONNECTED",
                             "[seqTestNet] PCB3 CONNECTED", "[seqTestNet] NO MORE LINK", "[seqTestNet] PCB0 ALLOW",
                             "[seqTestNet] PCB1 ALLOW", "[seqTestNet] PCB2 ALLOW", "[seqTestNet] PCB3 ALLOW",
                             "[seqTestNet] MASTER PCB 1"}) {
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
    }
    EXPECT_FALSE(Has(log, "[seqTestNet] TIMEUP"));
    EXPECT_LT(log.find("[seqTestNet] NO MORE LINK"), log.find("[seqTestNet] PCB0 CONNECTED"));
    for (int pcb = 0; pcb < 4; ++pcb) {
        EXPECT_EQ("PCB ID:" + std::to_string(pcb + 1) + "    OK         " + std::string(11, ' '), m_page->RowText(pcb));
    }
    EXPECT_EQ("LINK AS 4", clDebugNetThread::LinkAsText(m_net->getFoundCount()));
    EXPECT_TRUE(PageAlive()) << "the result stays until decide";
    EXPECT_TRUE(m_net->isRun()) << "the page leaves the link running";
}

TEST_F(QuiberNetPage, APeersTimerOf30LowersTheCountdownTo60AndACabinetThatDeniesThisOneEndsNotFoundAtTheTimeUp) {
    if (!Make(0, 3, 31, {{1, 32, "linktimer 30"}, {2, 33, "deny 0"}})) {
        GTEST_SKIP() << "NOT TESTED: " << m_failure;
    }
    testing::internal::CaptureStdout();
    Launch();
    std::vector<int> timers;
    bool checkingWhilePcb1Ok = false;
    RunFrames(LINK_FRAMES, [&] { return m_page->ended(); }, [&] {
        timers.push_back(m_page->timer());
        auto const& state = m_page->linkState();
        checkingWhilePcb1Ok = checkingWhilePcb1Ok || (state[1] == clDebugNetThread::LINK_OK &&
                                                      state[2] == clDebugNetThread::LINK_CHECKING);
    });
    std::string const log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_page->ended()) << log;
    auto const lowered = std::find(timers.begin(), timers.end(), 60);
    ASSERT_NE(timers.end(), lowered) << "the countdown was lowered to 60\n" << log;
    ASSERT_GT(lowered - timers.begin(), 0);
    EXPECT_GT(*(lowered - 1), 61) << "in one step";
    EXPECT_EQ(61, timers.end() - lowered) << "then one a frame: 60 frames to the time-up";
    EXPECT_EQ(0, timers.back());
    EXPECT_EQ("001:00", clDebugNetThread::CountdownText(60));
    EXPECT_TRUE(checkingWhilePcb1Ok) << "the cabinet that denies this one stays CHECKING";
    for (char const* line : {"[seqTestNet] TIMEUP", "[seqTestNet] PCB1 CONNECTED", "[seqTestNet] PCB2 CAN'T CONNECT",
                             "[seqTestNet] PCB1 ALLOW", "[seqTestNet] PCB2 DENY", "[seqTestNet] PCB3 DENY"}) {
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
    }
    EXPECT_FALSE(Has(log, "[seqTestNet] NO MORE LINK"));
    EXPECT_EQ(clDebugNetThread::LINK_NOT_FOUND, m_page->linkState()[2]);
    EXPECT_EQ("PCB ID:3 NOT FOUND     " + std::string(11, ' '), m_page->RowText(2));
    EXPECT_FALSE(m_net->isAllow(2));
}

TEST_F(QuiberNetPage, ASecondCabinetWithTheSamePcbIdEndsTheCheckAsAConflictWithEveryPcbDenied) {
    if (!Make(0, 2, 21, {{0, 22, nullptr}, {1, 23, nullptr}})) {
        GTEST_SKIP() << "NOT TESTED: " << m_failure;
    }
    testing::internal::CaptureStdout();
    Launch();
    RunFrames(LINK_FRAMES, [&] { return m_page->ended(); }, [] {});
    RunFrames(3, [] { return false; }, [] {});
    std::string const log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(m_page->ended()) << log;
    EXPECT_TRUE(m_page->conflict());
    EXPECT_TRUE(Has(log, "[seqTestNet] CONFLICT")) << log;
    EXPECT_TRUE(Has(log, "[seqTestNet] PCB ID CONFLICT")) << log;
    EXPECT_FALSE(Has(log, "[seqTestNet] NO MORE LINK"));
    EXPECT_EQ(std::string::npos, log.find("ALLOW\n"));
    for (int pcb = 0; pcb < 4; ++pcb) {
        EXPECT_EQ(clDebugNetThread::LINK_NOT_FOUND, m_page->linkState()[static_cast<size_t>(pcb)]) << pcb;
        EXPECT_FALSE(m_net->isAllow(pcb)) << pcb;
    }
}

TEST_F(QuiberNetPage, ALinkThatNeverRunsPrintsCantStartNetworkAndEndsThePageAtOnce) {
    if (!Make(0, 1, 11, {}, false)) {
        GTEST_SKIP() << "NOT TESTED: " << m_failure;
    }
    testing::internal::CaptureStdout();
    Launch();
    int const frames = RunFrames(200, [&] { return !PageAlive(); }, [] {});
    std::string const log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(log, "[seqTestNet] CANT START NETWORK")) << log;
    EXPECT_FALSE(Has(log, "[seqTestNet] TIMEUP"));
    EXPECT_LE(frames, clDebugNetThread::START_POLLS + 2) << "no wait for a button";
    EXPECT_FALSE(m_net->isRun());
}

}  // namespace
