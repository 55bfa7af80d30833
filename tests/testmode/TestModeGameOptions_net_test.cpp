// GAME OPTIONS' "LINKED=" line with the cabinet's link running, in a network namespace of its
// own, and a second cabinet's link in another on the same segment: the count follows what the
// link finds, frame by frame at a cabinet's pace, as the page draws it.
#include "network/NetCabinet.h"

#include "main/SaveDirectories.h"
#include "system/clApplication.h"
#include "testmode/TestModeFont.h"
#include "testmode/clSeqTestModeGameOptionsThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nsNetTest;
using Page = clSeqTestModeGameOptionsThread;

constexpr int GROUP = 1;
constexpr int TOTAL_MACHINES = 2;
constexpr int LINK_FRAMES = 60 * 60;  // a minute of frames: far more than two cabinets take to link

class GameOptionsLinked : public ::testing::Test {
protected:
    void TearDown() override {
        if (clApplication::getInstance() != nullptr) {
            clApplication::getInstance()->m_fibers.KillAll();
            for (int pass = 0; pass < 3; ++pass) clApplication::getInstance()->m_fibers.Run();
            clApplication::destroyInstance();
        }
        m_cabinets.clear();
        clNet::sm_instance = nullptr;
        m_work.reset();
    }

    // Runs frames at a cabinet's pace, each servicing both links, then the page and its drawing,
    // until the page has drawn `line` or `limit` frames have run; returns whether it did.
    bool RunUntilDrawn(std::string const& line, int limit) {
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < limit; ++frame) {
            for (auto& cabinet : m_cabinets) cabinet->net().update();
            clApplication::getInstance()->m_fibers.Run();
            nsTestMode::DrawnLines().clear();
            m_page->Draw();
            for (nsTestMode::stDrawnLine const& drawn : nsTestMode::DrawnLines()) {
                if (drawn.text.rfind("LINKED=", 0) == 0) m_linked = drawn.text;
            }
            if (m_linked == line) return true;
            next = std::max(next + CABINET_FRAME, std::chrono::steady_clock::now());
            std::this_thread::sleep_until(next);
        }
        return false;
    }

    ScopedCommandRecorder m_commands;
    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_work;
    std::unique_ptr<clTestLan> m_lan;
    std::vector<std::unique_ptr<clTestCabinet>> m_cabinets;
    Page* m_page = nullptr;
    std::string m_linked;
};

TEST_F(GameOptionsLinked, TheLinkedLineCountsTheOwnCabinetAloneAndTwoOnceASecondCabinetIsOnTheLink) {
    m_lan = std::make_unique<clTestLan>(std::vector<uint32_t>{CabinetAddress(GROUP, 0, TOTAL_MACHINES),
                                                              CabinetAddress(GROUP, 1, TOTAL_MACHINES)});
    if (!m_lan->failure().empty()) {
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << m_lan->failure() << ")";
    }
    MakeSaveTree(m_dir.path());
    m_work = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
    CreateSaveDirectories();
    new clApplication();
    m_cabinets.push_back(std::make_unique<clTestCabinet>(m_lan->at(0), GROUP, 0, TOTAL_MACHINES));
    m_page = clApplication::getInstance()->m_fibers.Launch<Page>();
    ASSERT_NE(nullptr, m_page);

    EXPECT_TRUE(RunUntilDrawn("LINKED= 1", LINK_FRAMES)) << "alone: " << m_linked;

    m_cabinets.push_back(std::make_unique<clTestCabinet>(m_lan->at(1), GROUP, 1, TOTAL_MACHINES));
    // The page reads the link of its own cabinet, the one this process would have.
    clNet::sm_instance = &m_cabinets[0]->net();
    EXPECT_TRUE(RunUntilDrawn("LINKED= 2", LINK_FRAMES)) << "with the second cabinet: " << m_linked;
}

}  // namespace
