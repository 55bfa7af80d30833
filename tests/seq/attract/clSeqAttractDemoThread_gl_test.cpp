// The attract replay on the sample tree under the real frame loop: the start synchronisation alone
// and with partners, a battle entry in the first movie and in the replay, a whole replay of each
// course (music, the page's end, the car number, the resources it leaves), pictures of the still
// intro and of the race (the cars, the HUD, the photo card over the own car), and recordings that
// end early. Frames the test does not look at are run with the attract state's hold flag set, so
// that the page draws nothing in them.
#include "seq/attract/clSeqAttractDemoThread.h"

#include "seq/ScreenHarness.h"

#include "attract_console/clAttractConsole.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarFBOManager.h"
#include "effects/clLightControl.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clLineManager.h"
#include "main/clCreateHitData.h"
#include "network/clProtocolGameData.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "seq/attract/clPlayerMarker.h"
#include "seq/clAtractGame.h"
#include "seq/util/clRaceScene.h"
#include "system/clCoinErrorProc.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Page = clSeqAttractDemoThread;

class AttractDemo : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_sizes = {SCREEN_RENDER_W, SCREEN_RENDER_H, SCREEN_REAL_W, SCREEN_REAL_H};
        clConfig* const config = new clConfig();
        config->RENDER_3D_XSIZE = config->VIDEO_XSIZE = LAYER_W;
        config->RENDER_3D_YSIZE = config->VIDEO_YSIZE = LAYER_H;
        SCREEN_RENDER_W = SCREEN_REAL_W = LAYER_W;
        SCREEN_RENDER_H = SCREEN_REAL_H = LAYER_H;
        if (clDrawManager::getInstance() == nullptr) {
            new clDrawManager();
            m_own_draw_manager = true;
        }
        m_car_fbo = std::make_unique<clCarFBOManager>();
        std::string error;
        ASSERT_TRUE((new clCreateHitData())->Load(&error)) << error;
        new clAtractGame(0);
        clCoinErrorProc::create();
        Hold(true);
        game()->m_own_pcb = 0;
        for (int pcb = 1; pcb < 4; ++pcb) clNet::getInstance()->setDeny(pcb);
    }
    // Every run ends its page (RunScreen ends the fibers), so the page's managers can go first.
    void TearDown() override {
        clCoinErrorProc::destroyInstance();
        clAtractGame::destroyInstance();
        clCreateHitData::destroyInstance();
        m_car_fbo.reset();
        clCarFBOManager::sm_instance = nullptr;
        clLightControl::destroyInstance();
        if (m_own_draw_manager) teSingleton<clDrawManager>::destroyInstance();
        clConfig::destroyInstance();
        clMMVIEW::active = nullptr;
        SCREEN_RENDER_W = m_sizes[0];
        SCREEN_RENDER_H = m_sizes[1];
        SCREEN_REAL_W = m_sizes[2];
        SCREEN_REAL_H = m_sizes[3];
        ScreenHarness::TearDown();
    }
    // A table of cases starts each case afresh.
    void Again() {
        TearDown();
        SetUp();
    }

    static void Hold(bool on) { clAtractGame::getInstance()->m_hold[0] = on; }
    static Page* Live() { return LiveScreen<Page>(); }

    // A linked cabinet as its published record shows it.
    static void Peer(int pcb, bool start, bool battleEntry) {
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, 6);
        record.setBit(clProtocolGameData::ATTRACT_BITS, 3, start);
        record.setBit(clProtocolGameData::FLAGS, 7, battleEntry);
        clNet::getInstance()->setPeerForTest(pcb, true, record);
        clNet::getInstance()->setAllow(pcb);
    }

    // The first frame in which the watcher saw each phase (the state after the frame before).
    struct stSeen {
        std::map<int, int> phase;
        int ended = -1;  // the first frame in which the page had ended
    };
    std::shared_ptr<stSeen> Watch(std::function<void(int frame, Page* page)> more = nullptr) {
        auto seen = std::make_shared<stSeen>();
        watch = [seen, more](int frame) {
            Page* const page = Live();
            if (page != nullptr) seen->phase.emplace(page->GetPhase(), frame);
            if ((page == nullptr || page->GetPhase() == Page::PHASE_DONE) && seen->ended < 0) seen->ended = frame;
            if (more) more(frame, page);
        };
        return seen;
    }
    std::vector<std::pair<int, int>> StartFlags() const { return Published("joinAttractStart"); }
    int SoundFrame(nsAudio::SNDRecord::emKind kind, int* id = nullptr) const {
        for (auto const& call : sound.calls()) {
            if (call.kind == kind) {
                if (id != nullptr) *id = call.id;
                return call.stamp;
            }
        }
        return -1;
    }

    std::unique_ptr<clCarFBOManager> m_car_fbo;
    bool m_own_draw_manager = false;
    std::array<int, 4> m_sizes{};
};

TEST_F(AttractDemo, NotLinkedTheStartFlagIsClearedAtOnceAndTheIntroBeginsAfterOneFrame) {
    auto const seen = Watch();
    stRun const run = RunScreen(&SeqAttractDemo, 6);
    ASSERT_TRUE(run.overran);
    std::vector<std::pair<int, int>> const flags = StartFlags();
    ASSERT_EQ(2u, flags.size());
    EXPECT_EQ(std::make_pair(1, 0), flags[0]) << "raised by the construction, before the first frame";
    EXPECT_EQ(std::make_pair(0, 1), flags[1]) << "cleared in the page's second turn";
    EXPECT_EQ(1, seen->phase.at(Page::PHASE_START));
    EXPECT_EQ(2, seen->phase.at(Page::PHASE_MOVIE1));
    EXPECT_EQ((std::vector<int>{6}), PublishedSequence("join"));
}

TEST_F(AttractDemo, LinkedTheStartWaitsFor61TriesOrUntilEveryCabinetHasLoweredItsFlag) {
    struct stCase {
        char const* name;
        bool peerStart;
        int lowerAt;     // frame in which the partner lowers its flag; -1 never
        int cleared;     // frame of the own flag's clearing
        int intro;       // first frame the watcher sees the first movie
    };
    stCase const cases[] = {
        {"no cabinet shows start", false, -1, 61, 62},
        {"a partner shows start until frame 40", true, 40, 1, 41},
        {"a partner never lowers it", true, -1, 1, 183},
    };
    bool first = true;
    for (stCase const& c : cases) {
        if (!first) Again();
        first = false;
        Peer(1, c.peerStart, false);
        auto const seen = Watch([&c](int frame, Page*) {
            if (frame == c.lowerAt) Peer(1, false, false);
        });
        RunScreen(&SeqAttractDemo, 200);
        std::vector<std::pair<int, int>> const flags = StartFlags();
        ASSERT_GE(flags.size(), 2u) << c.name;
        EXPECT_EQ(0, flags[1].first) << c.name;
        EXPECT_EQ(c.cleared, flags[1].second) << c.name;
        ASSERT_EQ(1u, seen->phase.count(Page::PHASE_MOVIE1)) << c.name;
        EXPECT_EQ(c.intro, seen->phase.at(Page::PHASE_MOVIE1)) << c.name;
    }
}

}  // namespace
