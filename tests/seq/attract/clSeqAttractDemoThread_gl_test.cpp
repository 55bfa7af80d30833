// The attract replay on the sample tree under the real frame loop: the start synchronisation alone
// and with partners, a battle entry in the first movie and in the replay, a whole replay of each
// course (music, the page's end, the car number, the resources it leaves), pictures of the still
// intro and of the race (the cars, the HUD, the photo card over the own car), and recordings that
// end early. Frames the test does not look at are run with the attract state's hold flag set, so
// that the page draws nothing in them.
#include "seq/attract/clSeqAttractDemoThread.h"

#include "seq/SampleDataOverride.h"
#include "seq/ScreenHarness.h"

#include "attract_console/clAttractConsole.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "game/clCarManager.h"
#include "game/clCarObject.h"
#include "game/clLineManager.h"
#include "common/clCreateHitData.h"
#include "network/clProtocolGameData.h"
#include "seq/attract/AttractDemoRules.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "common/MathUtil.h"
#include "seq/attract/clPlayerMarker.h"
#include "game/clAtractGame.h"
#include "seq/util/clRaceScene.h"
#include "system/clCoinErrorProc.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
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
        boost::filesystem::path const data = boost::filesystem::current_path() / "data";
        TearDown();
        // A test that took files away made the data link a directory of links: back to the link.
        if (!boost::filesystem::is_symlink(data)) boost::filesystem::remove_all(data);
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
        int replayedAtEnding = -1;  // replay frames run when the ending was first seen
    };
    std::shared_ptr<stSeen> Watch(std::function<void(int frame, Page* page)> more = nullptr) {
        auto seen = std::make_shared<stSeen>();
        watch = [seen, more](int frame) {
            Page* const page = Live();
            if (page != nullptr) {
                seen->phase.emplace(page->GetPhase(), frame);
                if (page->GetPhase() == Page::PHASE_ENDING && seen->replayedAtEnding < 0) {
                    seen->replayedAtEnding = page->GetFrameNumber() - page->GetRecording().m_first;
                }
            }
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

    // The strips beside the overlay's movie and above the photo slots ({x0, y0, x1, y1}, y
    // downward): only the 3-D scene (buildings, road, cars) shows there.
    static constexpr std::array<std::array<int, 4>, 2> SCENE_STRIPS{{{0, 0, 160, 290}, {1200, 0, 1360, 290}}};
    // The widest difference of one colour channel between two samples of a region: a picture
    // of one flat colour (the black of a scene that drew nothing) has none.
    int ColourSpread(int frame, std::array<int, 4> const& region) {
        std::array<int, 3> low{255, 255, 255};
        std::array<int, 3> high{0, 0, 0};
        for (int y = region[1]; y < region[3]; y += 4) {
            for (int x = region[0]; x < region[2]; x += 4) {
                stRGBA const p = At(frame, x, y);
                std::array<int, 3> const rgb{p.r, p.g, p.b};
                for (std::size_t k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], rgb[k]);
                    high[k] = std::max(high[k], rgb[k]);
                }
            }
        }
        return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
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
        {"a partner never lowers it", true, -1, 1, 182},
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

namespace {

// A partner enters a battle at frame `at` of the phase it waits for; the page passes ten more
// frames and ends with 22, with the attract-start permission raised only after the first movie.
TEST_F(AttractDemo, ABattleEntryEndsThePageTenFramesLaterWith22) {
    struct stCase {
        char const* name;
        Page::enPhase phase;  // the battle entry comes in this phase
        int after;            // frames after the phase was first seen
        bool permit;
    };
    stCase const cases[] = {
        {"during the first movie", Page::PHASE_MOVIE1, 20, true},
        {"during the replay", Page::PHASE_REPLAY, 30, false},
    };
    bool first = true;
    for (stCase const& c : cases) {
        if (!first) Again();
        first = false;
        Peer(1, true, false);
        int battleAt = -1;
        int phaseFrame = -1;
        auto const seen = Watch([&](int frame, Page* page) {
            if (page == nullptr || battleAt >= 0) return;
            if (frame == 3) Peer(1, false, false);  // the partner has started too
            if (page->GetPhase() != c.phase) return;
            if (phaseFrame < 0) phaseFrame = frame;
            if (frame - phaseFrame == c.after) {
                Peer(1, false, true);
                battleAt = frame;
            }
        });
        game()->m_attract_flag[0] = false;
        stRun const run = RunScreen(&SeqAttractDemo, 3000);
        ASSERT_FALSE(run.overran) << c.name;
        ASSERT_GE(battleAt, 0) << c.name;
        EXPECT_EQ(22, run.id) << c.name;
        EXPECT_EQ(battleAt + 11, run.frames) << c.name << ": ten frames passed, the end in the eleventh turn";
        EXPECT_EQ(c.permit, game()->m_attract_flag[0]) << c.name;
    }
}

std::vector<int> ImageUsers() {
    clImageResourceManager const& images = *clImageResourceManager::getInstance();
    std::vector<int> users;
    for (int id = 0; id < images.getFileCount(); ++id) users.push_back(images.control(id).users);
    return users;
}

// What the page must leave as it found it: every image's users (the photo slots, which are never
// released, aside) and no scene singleton.
void ExpectNothingLeft(std::vector<int> const& before, char const* name) {
    std::vector<int> const expected = before;
    std::vector<int> const after = ImageUsers();
    ASSERT_EQ(expected.size(), after.size());
    for (std::size_t id = 0; id < after.size(); ++id) {
        if (id >= clFotaviImageResourceManager::FIRST_ID && id <= clFotaviImageResourceManager::LAST_ID) continue;
        EXPECT_EQ(expected[id], after[id]) << name << ": image " << id;
    }
    EXPECT_EQ(nullptr, clLightControl::getInstance()) << name;
    EXPECT_EQ(nullptr, clLineManager::getInstance()) << name;
}

void RemoveSampleFile(std::string const& relative) {
    OverrideSampleFile(relative, "");
    boost::filesystem::remove(relative);
}

TEST_F(AttractDemo, RecordingsThatCannotBePlayedEndEarlyAndLeaveNothingBehind) {
    struct stCase {
        char const* name;
        std::vector<std::string> removed;  // files of the London recording taken away
        bool intro;                        // the page shows its intro before it ends
    };
    std::vector<std::string> cameras;
    for (int car = 0; car < 8; ++car) {
        cameras.push_back("data/atract/use_atract/london/camera_0" + std::to_string(car) + ".bin");
        cameras.push_back("data/atract/use_atract/london/camera2_0" + std::to_string(car) + ".bin");
    }
    stCase const cases[] = {
        {"no camera run", cameras, true},
        {"six rival files", {"data/atract/use_atract/london/atract_rival6.bin"}, true},
        {"no player run (fails validation)", {"data/atract/use_atract/london/player.bin"}, false},
        {"no frame numbers (fails validation)", {"data/atract/use_atract/london/frame_param.bin"}, false},
    };
    bool first = true;
    for (stCase const& c : cases) {
        if (!first) Again();
        first = false;
        clAtractGame::getInstance()->m_state = 0;
        for (std::string const& file : c.removed) RemoveSampleFile(file);
        std::vector<int> const before = ImageUsers();
        auto const seen = Watch();
        stRun const run = RunScreen(&SeqAttractDemo, 2000);
        ASSERT_FALSE(run.overran) << c.name;
        EXPECT_EQ(0, run.id) << c.name;
        EXPECT_EQ(c.intro, seen->phase.count(Page::PHASE_MOVIE1) == 1) << c.name;
        if (c.intro) {
            ASSERT_EQ(1u, seen->phase.count(Page::PHASE_ENDING)) << c.name;
            EXPECT_EQ(1, seen->replayedAtEnding) << c.name << ": the replay ends on its first frame";
            EXPECT_LE(run.frames - seen->phase.at(Page::PHASE_ENDING), 62) << c.name << ": the one-second fade";
        } else {
            EXPECT_EQ(2, run.frames) << c.name << ": after the start frames";
        }
        EXPECT_EQ(1, clAtractGame::getInstance()->m_car) << c.name;
        ExpectNothingLeft(before, c.name);
    }
}

}  // namespace

namespace {

// Where the photo card's middle lands on the layer (y downward) for the scene's matrices and the
// own car's course-line point; false when it does not project.
bool CardOnScreen(clRaceScene const& scene, int ownEntry, float* x, float* y) {
    clLineManager::stPoint const* const point = clLineManager::getInstance()->GetPointData(ownEntry);
    clMatrix44f const world = nsAttractDemo::MarkerWorld(
        scene.GetViewMatrix(), clVector3f(point->m_pos[0], point->m_pos[1], point->m_pos[2]));
    clVector4f const middle =
        TransformColumnMajor(world, clVector4f(0.0f, PlayerFotaviData[0].height * 0.045f * 0.5f, 0.0f, 1.0f));
    int const viewport[4] = {0, 0, SCREEN_RENDER_W, SCREEN_RENDER_H};
    float wx = 0.0f;
    float wy = 0.0f;
    if (ProjectPosition(middle.x, middle.y, middle.z, scene.GetViewMatrix(), scene.GetProjectionMatrix(), viewport, &wx,
                        &wy, nullptr) == 0) {
        return false;
    }
    *x = wx;
    *y = static_cast<float>(SCREEN_RENDER_H - 1) - wy;
    return true;
}

// The whole replay of each course: the eight cars, the music readied on the eleventh drawn frame
// and started in the first-movie frame after it, the end with 0 after the second movie and the
// fade, the car number moved on; pictures of the still intro and of the race with the HUD and the
// photo card over the own car.
TEST_F(AttractDemo, AWholeReplayOfEachCourseEndsWithZeroAndMovesTheCarNumberOn) {
    struct stCase {
        char const* name;
        int background;
        int tone;
        int car;
    };
    // San Francisco, the shorter recording, runs whole; London only to its music.
    stCase const cases[] = {{"san_francisco", 1, 3, 7}, {"london", 0, 7, 2}};
    bool first = true;
    for (stCase const& c : cases) {
        if (!first) Again();
        first = false;
        clAtractGame::getInstance()->m_state = c.background;
        clAtractGame::getInstance()->m_car = c.car;
        bool const whole = c.background == 1;
        constexpr int INTRO_PICTURE = 150;
        constexpr int WARM_UP = 20;  // frames drawn before a picture, so that the map shows its areas
        int replayPicture = -1;
        int cars = 0;
        int ownEntry = -1;
        float cardX = -1.0f;
        float cardY = -1.0f;
        bool cardHidden = true;
        bool hud = false;
        auto const seen = Watch([&](int frame, Page* page) {
            Hold(true);
            if (page == nullptr) return;
            if (frame >= INTRO_PICTURE - WARM_UP && frame <= INTRO_PICTURE) Hold(false);
            if (frame == INTRO_PICTURE) {
                CaptureFrame(frame);
                clCarManager const& manager = page->GetScene()->GetCarManager();
                for (int entry = 0; entry < clGame::ENTRY_COUNT; ++entry) {
                    cars += manager.GetCarObject(entry) != nullptr ? 1 : 0;
                }
                ownEntry = page->GetOwnEntry();
            }
            bool const replaying = page->GetPhase() == Page::PHASE_REPLAY;
            if (replaying && replayPicture < 0 && page->GetShownIndex() >= 200 - WARM_UP) Hold(false);
            if (replaying && replayPicture < 0 && page->GetShownIndex() >= 200) {
                replayPicture = frame;
                CaptureFrame(frame);
            }
            if (replayPicture >= 0 && frame == replayPicture + 1) {
                // The matrices and the line point the picture was drawn with.
                cardHidden = page->IsOverlayHidden() || !CardOnScreen(*page->GetScene(), page->GetOwnEntry(), &cardX, &cardY);
                hud = page->GetScene()->GetDraw2D();
            }
        });
        std::vector<int> const before = ImageUsers();
        stRun const run = RunScreen(&SeqAttractDemo, whole ? 4000 : 14);
        int tone = -1;
        EXPECT_EQ(10, SoundFrame(nsAudio::SNDRecord::STREAM_READY, &tone)) << c.name << ": the eleventh drawn frame";
        EXPECT_EQ(c.tone, tone) << c.name;
        EXPECT_EQ(11, SoundFrame(nsAudio::SNDRecord::STREAM_GO)) << c.name;
        EXPECT_EQ(c.background == 1 ? 3 : 2, game()->m_course) << c.name;
        if (!whole) continue;
        ASSERT_FALSE(run.overran) << c.name;
        ExpectNothingLeft(before, c.name);
        EXPECT_EQ(0, run.id) << c.name;
        EXPECT_EQ(8, cars) << c.name;
        EXPECT_EQ(0, ownEntry);
        EXPECT_EQ((c.car + 1) % 8, clAtractGame::getInstance()->m_car) << c.name;
        EXPECT_EQ((c.car + 1) % 8, clNet::getInstance()->getJoinAttractCar(0)) << c.name << ": published";
        EXPECT_TRUE(game()->m_attract_flag[0]) << c.name << ": the attract start is permitted again";
        int const fadeOut = SoundFrame(nsAudio::SNDRecord::STREAM_FADE_OUT);
        EXPECT_GT(fadeOut, seen->phase.at(Page::PHASE_ENDING)) << c.name;

        // The ending: the second movie past its frame 165, then the one-second fade.
        int const ending = run.frames - seen->phase.at(Page::PHASE_ENDING);
        EXPECT_GE(ending, 100) << c.name;
        EXPECT_LE(ending, 180) << c.name;

        ASSERT_TRUE(HasPicture(INTRO_PICTURE)) << c.name;
        SavePicture(INTRO_PICTURE, std::string("attract_demo_intro_") + c.name);
        EXPECT_GT(LitSamples(INTRO_PICTURE), 2000) << c.name << ": the scene under the first movie";
        ASSERT_GE(replayPicture, 0) << c.name;
        ASSERT_TRUE(HasPicture(replayPicture)) << c.name;
        SavePicture(replayPicture, std::string("attract_demo_replay_") + c.name);
        EXPECT_GT(LitSamples(replayPicture), 2000) << c.name;
        for (int const frame : {INTRO_PICTURE, replayPicture}) {
            for (std::array<int, 4> const& strip : SCENE_STRIPS) {
                int const samples = ((strip[2] - strip[0]) / 4) * ((strip[3] - strip[1]) / 4);
                EXPECT_GT(LitSamples(frame, strip[0], strip[1], strip[2], strip[3]), samples / 2)
                    << c.name << ": the scene beside the overlay in frame " << frame;
                EXPECT_GT(ColourSpread(frame, strip), 20) << c.name << ": frame " << frame;
            }
            // Above the first movie the view meets buildings or the sky dome, nowhere the black
            // of a scene that drew nothing.
            constexpr int SKY_ROWS = 120;
            EXPECT_EQ((LAYER_W / 4) * (SKY_ROWS / 4), LitSamples(frame, 0, 0, LAYER_W, SKY_ROWS))
                << c.name << ": the sky in frame " << frame;
        }
        EXPECT_TRUE(hud) << c.name << ": the HUD is drawn";
        ASSERT_FALSE(cardHidden) << c.name;
        std::printf("[TEST] %s card at %.0f, %.0f\n", c.name, cardX, cardY);
    }
}

}  // namespace

namespace {

// The own car moved along its heading until only `ahead` rivals of the shown frame lie ahead of
// it (the rivals taken in order of their distance along the heading): the icons of the rivals
// found ahead move to them, an icon without a rival ahead stays where it was.
TEST_F(AttractDemo, AnIconWithoutARivalAheadStaysWhereItWas) {
    struct stCase {
        char const* name;
        int ahead;
        std::array<bool, 2> moves;
    };
    stCase const cases[] = {{"one rival ahead", 1, {true, false}}, {"none ahead", 0, {false, false}}};
    bool first = true;
    for (stCase const& c : cases) {
        if (!first) Again();
        first = false;
        std::array<float, 2> x0{};
        std::array<float, 2> y0{};
        std::array<float, 2> x1{};
        std::array<float, 2> y1{};
        bool done = false;
        Watch([&](int, Page* page) {
            if (page == nullptr || done || page->GetPhase() != Page::PHASE_ICONS) return;
            done = true;
            // Both icons were placed by the still frames of the first movie.
            x0 = page->GetIconX();
            y0 = page->GetIconY();
            clRaceCarParam& cars = game()->m_car_param;
            enGameEntry const own = static_cast<enGameEntry>(page->GetOwnEntry());
            SInfoCarDisp disp;
            ASSERT_TRUE(cars.GetSInfoCarDisp(own, &disp));
            float const f[3] = {disp.mBody[8], disp.mBody[9], disp.mBody[10]};
            auto const along = [&f](clMatrix44f const& m) { return m[12] * f[0] + m[13] * f[1] + m[14] * f[2]; };
            std::vector<float> rivals;  // distances along the heading, farthest first
            clAttractDemoRecording const& r = page->GetRecording();
            std::size_t const at = static_cast<std::size_t>(page->GetShownIndex());
            for (std::size_t k = 0; k < r.m_rivals.size(); ++k) {
                if (r.m_rival_present[k] && at < r.m_rivals[k].disp.size()) rivals.push_back(along(r.m_rivals[k].disp[at].mBody));
            }
            std::sort(rivals.rbegin(), rivals.rend());
            ASSERT_GE(rivals.size(), 2u);
            float const target = c.ahead == 0 ? rivals.front() + 10.0f : (rivals[0] + rivals[1]) / 2.0f;
            float const shift = target - along(disp.mBody);
            for (int k = 0; k < 3; ++k) disp.mBody[12 + k] += shift * f[k];
            cars.SetSInfoCarDisp(own, disp);
            page->SetRivalIconNearCar();
            x1 = page->GetIconX();
            y1 = page->GetIconY();
        });
        RunScreen(&SeqAttractDemo, 600);  // the icons follow the first movie at about frame 360
        ASSERT_TRUE(done) << c.name;
        for (std::size_t m = 0; m < 2; ++m) {
            bool const moved = x1[m] != x0[m] || y1[m] != y0[m];
            EXPECT_EQ(c.moves[m], moved) << c.name << ": icon " << m << " from " << x0[m] << ", " << y0[m] << " to "
                                         << x1[m] << ", " << y1[m];
        }
    }
}

}  // namespace
