// The entry list before a race: its phases frame by frame in a single play (the partner wait's
// countdown, the hold, the shutter sounds), a battle whose partner has not arrived (the wait goes on
// and after 30 s the network-error request is raised every frame), the developer's ghost report,
// and what it draws: the panel, each racer's car under its icon, the shutter.
#include "seq/ScreenHarness.h"
#include "seq/SampleDataOverride.h"

#include "common/clConfig.h"
#include "common/clSpriteAnime.h"
#include "draw/clDrawManager.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarFBOManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "main/FrameBufferParams.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarResourceManager.h"
#include "draw/clLightControl.h"
#include "game/clCarConstructParam.h"
#include "network/clProtocolGameData.h"
#include "seq/clSeqWaitRivalCarAndEntryListThread.h"
#include "seq/entry_list/cl2DMenuForCarDisp.h"
#include "seq/entry_list/clCarMenu.h"
#include "seq/system/clMenuCarDispFrame.h"
#include "seq/util/menu/racer_list/clRacerIcon.h"
#include "seq/util/menu/racer_list/clRacerShutter.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace {

using Screen = clSeqWaitRivalCarAndEntryListThread;
using nsSeqWaitRivalCarAndEntryList::cl2DMenuForCarDisp;
using nsSeqWaitRivalCarAndEntryList::clCarMenu;
using nsSeqWaitRivalCarAndEntryList::stRacerListParam;

constexpr int BUDGET = 900;

class EntryList : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        new clConfig();
        if (clDrawManager::getInstance() == nullptr) {
            new clDrawManager();
            m_own_draw_manager = true;
        }
        m_car_fbo = std::make_unique<clCarFBOManager>();
        // The menu buffers at the layer's size, as the game sizes them at start-up.
        for (stFrameBufferSize const& row : FrameBufferSizes(false)) {
            m_saved_buffers.push_back({row.id, *GetFramBufferObjectParam(row.id)});
        }
        ASSERT_TRUE(ApplyFrameBufferSizes(false));
        new clFrameBufferObjectManager();
        game()->m_entry[0].m_player = enGamePlayer_Own;
        game()->m_entry[0].m_car_id = 1;
        game()->m_entry[4].m_player = enGamePlayer_Ghost;
        game()->m_entry[4].m_car_id = 5;
        game()->m_entry[6].m_player = enGamePlayer_Ghost;
        game()->m_entry[6].m_car_id = 7;
    }
    void TearDown() override {
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (auto const& saved : m_saved_buffers) SetFramBufferObjectParam(saved.first, saved.second);
        m_car_fbo.reset();
        clCarFBOManager::sm_instance = nullptr;
        clLightControl::destroyInstance();
        if (m_own_draw_manager) teSingleton<clDrawManager>::destroyInstance();
        clConfig::destroyInstance();
        clMMVIEW::active = nullptr;
        ScreenHarness::TearDown();
    }

    static Screen* Live() { return LiveScreen<Screen>(); }

    static void ShutterSheet(char const* play, char const* word, char const* exit) {
        OverrideSampleFile("data/csv/adjust_2d/menu_param.csv",
                           std::string("<<menu_param>>\r\nName,shutter_play_frame,shutter_word_frame,shutter_seq_exit_frame\r\n") +
                               "EntryList," + play + "," + word + "," + exit + "\r\n<<end_menu_param>>\r\n");
        clCSVObjectManager::getInstance()->Free("data/csv/adjust_2d/menu_param.csv");  // read afresh
    }

    // A linked cabinet reporting a join state.
    static void Peer(int pcb, int joinState) {
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(joinState));
        clNet::getInstance()->setPeerForTest(pcb, true, record);
    }

    // What the watcher saw: the first frame of each phase and the shutter's frame in every frame
    // of the shutter phase.
    struct stSeen {
        std::map<int, int> phaseStart;    // phase -> first frame it was seen
        std::map<int, int> shutterFrame;  // frame -> shutter animation frame the screen reads
    };
    void Watch() {
        auto seen = std::make_shared<stSeen>();
        watch = [seen](int frame) {
            Screen const* const screen = Live();
            if (screen == nullptr) return;
            seen->phaseStart.emplace(screen->GetPhase(), frame);
            if (screen->GetPhase() == Screen::PHASE_SHUTTER) {
                seen->shutterFrame[frame] = screen->Display().Shutter().getAnime()->getFrame();
            }
        };
        m_seen = seen;
    }
    std::shared_ptr<stSeen> m_seen;
    std::unique_ptr<clCarFBOManager> m_car_fbo;
    bool m_own_draw_manager = false;
    std::vector<std::pair<emFrameBufferID, stFrameBufferObjectParam>> m_saved_buffers;
};

TEST_F(EntryList, ASinglePlayWaitsSixteenFramesHolds112AndEndsWithTheShutter) {
    struct stCase {
        int rate;  // frames per second
    };
    for (stCase const c : {stCase{60}, stCase{30}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        sound.clear();
        Watch();
        clGraphics::getInstance()->setUseBuffer(true);
        stRun const run = RunScreen(&SeqWaitRivalCarAndEntryList, BUDGET);
        ASSERT_FALSE(run.overran) << c.rate;
        EXPECT_EQ(0, run.id);
        std::map<int, int> const& start = m_seen->phaseStart;
        ASSERT_EQ(1u, start.count(Screen::PHASE_PARTNER_WAIT));
        ASSERT_EQ(1u, start.count(Screen::PHASE_HOLD));
        ASSERT_EQ(1u, start.count(Screen::PHASE_TITLE_OUT));
        EXPECT_EQ(16, start.at(Screen::PHASE_HOLD) - start.at(Screen::PHASE_PARTNER_WAIT)) << c.rate;
        EXPECT_EQ(112, start.at(Screen::PHASE_HOLD + 1) - start.at(Screen::PHASE_HOLD)) << c.rate;
        EXPECT_EQ((std::vector<int>{18}), PublishedSequence("join"));
        EXPECT_EQ(1u, OneshotFrames(Screen::SE_TITLE).size());
        EXPECT_EQ(1u, OneshotFrames(Screen::SE_SHUTTER).size());
        EXPECT_FALSE(clGraphics::getInstance()->isUseBuffer()) << "the race flips the sequence buffer itself";
        EXPECT_FALSE(app()->m_force_link_error);
    }
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(EntryList, TheShutterSoundsPlayOnceOnTheFirstShutterFrameAboveTheirThresholds) {
    struct stCase {
        char const* play;
        char const* word;
        int playAbove;
        int wordAbove;
    };
    for (stCase const c : {stCase{"10", "100", 10, 100}, stCase{"0", "0", 0, 0}, stCase{"57", "3", 57, 3}}) {
        ShutterSheet(c.play, c.word, "0");
        sound.clear();
        Watch();
        stRun const run = RunScreen(&SeqWaitRivalCarAndEntryList, BUDGET);
        ASSERT_FALSE(run.overran);
        auto const firstAbove = [this](int threshold) {
            for (auto const& f : m_seen->shutterFrame) {
                if (f.second > threshold) return f.first;
            }
            return -1;
        };
        EXPECT_EQ((std::vector<int>{firstAbove(c.playAbove)}), OneshotFrames(Screen::SE_SHUTTER_PLAY)) << c.play;
        EXPECT_EQ((std::vector<int>{firstAbove(c.wordAbove)}), OneshotFrames(Screen::SE_SHUTTER_WORD)) << c.word;
    }
}

TEST_F(EntryList, TheClosingPhaseLastsTheSheetsExitFramesTimesTheFrameFactor) {
    struct stCase {
        char const* exit;
        int rate;
        int frames;
    };
    for (stCase const c : {stCase{"30", 60, 30}, stCase{"30", 30, 60}, stCase{"0", 60, 0}}) {
        ShutterSheet("10", "100", c.exit);
        clAppSystem::getInstance()->setFrameRate(c.rate);
        int exitFrames = -1;
        watch = [&exitFrames](int) {
            if (Live() != nullptr) exitFrames = Live()->GetExitFrames();
        };
        RunScreen(&SeqWaitRivalCarAndEntryList, 2);  // read when the screen is built
        EXPECT_EQ(c.frames, exitFrames) << c.exit << " at " << c.rate;
    }
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(EntryList, ABattlePartnerNotYetHereKeepsTheWaitAndAfterThirtySecondsTheErrorIsRaisedEveryFrame) {
    // At 10 frames per second 30 s are 300 frames.
    clAppSystem::getInstance()->setFrameRate(10);
    game()->m_battle_bits = 0x3;  // this cabinet and cabinet 1
    Peer(0, 18);
    Peer(1, 16);  // still on its rule screen
    std::map<int, bool> raised;
    int lastPhase = -1;
    watch = [&](int frame) {
        if (Live() == nullptr) return;
        lastPhase = Live()->GetPhase();
        raised[frame] = app()->m_force_link_error;
        app()->m_force_link_error = false;  // so that each frame's raise is seen
    };
    stRun const run = RunScreen(&SeqWaitRivalCarAndEntryList, 30 * 10 + 100);
    clAppSystem::getInstance()->setFrameRate(60);
    EXPECT_TRUE(run.overran) << "nothing ends the wait but the partner";
    EXPECT_EQ(Screen::PHASE_PARTNER_WAIT, lastPhase);
    int firstRaised = -1;
    for (auto const& f : raised) {
        if (f.second) {
            firstRaised = f.first;
            break;
        }
    }
    ASSERT_GT(firstRaised, 30 * 10) << "not before 30 s of waiting";
    EXPECT_LT(firstRaised, 30 * 10 + 60) << "title in and the first 30 s of waiting";
    for (auto const& f : raised) {
        if (f.first > firstRaised) {
            EXPECT_TRUE(f.second) << "frame " << f.first;
        }
    }
}

// The partner wait runs out only when both the link clock and this cabinet's own frames have
// counted its 30 seconds (30 frames at one frame a second, which keeps the case short): a cabinet
// whose frames run unpaced still waits for a partner that is slow but on its way, and a partner
// that never arrives is still dropped once the clock has counted the 30 seconds too.
TEST_F(EntryList, ThePartnerWaitRunsOutWhenBothTheClockAndTheOwnFramesHaveCountedThirtySeconds) {
    struct stCase {
        char const* name;
        double frameSeconds;  // the link clock's advance per frame
        int arrivesAfter;     // frames of the wait before the partner arrives; -1: never
        int raisedAfter;      // frames of the wait before the request is raised; -1: never
    };
    stCase const cases[] = {
        {"ten times unpaced, the partner arriving after 40 frames (4 s)", 0.1, 40, -1},
        {"twice unpaced, the partner never arriving", 0.5, -1, 60},
    };
    clAppSystem::getInstance()->setFrameRate(1);
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        linkFrameSeconds = c.frameSeconds;
        game()->m_battle_bits = 0x3;  // this cabinet and cabinet 1
        Peer(0, 18);
        Peer(1, 16);  // still on its rule screen
        int waitStart = -1;
        int firstRaised = -1;
        bool held = false;  // the hold after the wait was reached
        watch = [&](int frame) {
            if (Live() == nullptr) return;
            Screen::emPhase const phase = Live()->GetPhase();
            if (waitStart < 0 && phase == Screen::PHASE_PARTNER_WAIT) waitStart = frame;
            held = held || phase == Screen::PHASE_HOLD;
            if (waitStart >= 0 && c.arrivesAfter >= 0 && frame - waitStart == c.arrivesAfter) Peer(1, 18);
            if (firstRaised < 0 && app()->m_force_link_error) firstRaised = frame;
            app()->m_force_link_error = false;
        };
        int const waited = c.raisedAfter >= 0 ? c.raisedAfter : c.arrivesAfter;
        RunScreen(&SeqWaitRivalCarAndEntryList, 10 + waited + 20);
        ASSERT_GE(waitStart, 0);
        if (c.raisedAfter < 0) {
            EXPECT_EQ(-1, firstRaised) << "raised after " << firstRaised - waitStart << " frames of the wait";
            EXPECT_TRUE(held) << "the wait ended when the partner arrived";
        } else {
            EXPECT_EQ(c.raisedAfter, firstRaised - waitStart);
            EXPECT_FALSE(held);
        }
    }
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(EntryList, PartnersCountAsArrivedInJoinStates18To20) {
    struct stCase {
        int partnerState;
        bool waits;
    };
    for (stCase const c : {stCase{17, true}, stCase{18, false}, stCase{19, false}, stCase{20, false}, stCase{21, true}}) {
        game()->m_battle_bits = 0x5;  // this cabinet and cabinet 2
        Peer(0, 18);
        Peer(2, c.partnerState);
        Watch();
        // The title comes in over 30 frames; 100 frames leave the countdown time to end.
        stRun const run = RunScreen(&SeqWaitRivalCarAndEntryList, 100);
        EXPECT_TRUE(run.overran);
        std::map<int, int> const& start = m_seen->phaseStart;
        ASSERT_EQ(1u, start.count(Screen::PHASE_PARTNER_WAIT)) << c.partnerState;
        EXPECT_EQ(c.waits, start.count(Screen::PHASE_HOLD) == 0) << c.partnerState;
        if (!c.waits) {
            EXPECT_EQ(16, start.at(Screen::PHASE_HOLD) - start.at(Screen::PHASE_PARTNER_WAIT)) << c.partnerState;
        }
    }
}

TEST_F(EntryList, WithTheGhostLogOnTheReportAndTheStoreExportAppearUnderSave1Tmp) {
    namespace fs = boost::filesystem;
    struct stCase {
        bool on;
    };
    for (stCase const c : {stCase{false}, stCase{true}}) {
        clConfig::getInstance()->USE_GHOST_LOG = c.on;
        fs::remove_all("save1/tmp");
        fs::create_directories("save1/tmp");
        RunScreen(&SeqWaitRivalCarAndEntryList, 2);  // written when the screen is built
        std::vector<std::string> names;
        for (fs::directory_entry const& e : fs::directory_iterator("save1/tmp")) names.push_back(e.path().filename().string());
        if (!c.on) {
            EXPECT_TRUE(names.empty()) << "nothing written with the log off";
            continue;
        }
        ASSERT_EQ(2u, names.size());
        std::string text;
        std::string xml;
        for (std::string const& name : names) {
            EXPECT_EQ(0u, name.find("ghost-")) << name;
            EXPECT_NE(std::string::npos, name.find("-No0.")) << name;
            std::ifstream in("save1/tmp/" + name);
            std::string const body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            (name.size() > 4 && name.substr(name.size() - 4) == ".txt" ? text : xml) = body;
        }
        EXPECT_NE(std::string::npos, text.find("Play Count : 0\n"));
        EXPECT_NE(std::string::npos, text.find("PCB ID : 1\n"));
        EXPECT_NE(std::string::npos, text.find("[エントリー番号 : 0]\nプレイヤー種類 :USER\n"));
        EXPECT_NE(std::string::npos, text.find("[エントリー番号 : 4]\nプレイヤー種類 :TARGET\n"));
        EXPECT_NE(std::string::npos, text.find("[エントリー番号 : 6]"));
        EXPECT_EQ(std::string::npos, text.find("[エントリー番号 : 1]")) << "entries without a player are left out";
        EXPECT_NE(std::string::npos, xml.find("<?xml"));
    }
}

// The sample tree's turns stand every car upright with its roof leaning towards the camera: in the
// camera's view (looking down -Z, Y up) each car's up direction points up the screen and out of
// it, so the player sees the roof and the body's upper side, never the floor pan.
TEST_F(EntryList, OnTheSampleTreeTheCameraSeesEachCarUprightFromAbove) {
    std::vector<clMatrix44f> inView;
    watch = [&inView](int) {
        if (Live() == nullptr) return;
        inView.clear();  // the last frame's, once every car has been updated
        cl2DMenuForCarDisp const& display = Live()->Display();
        clMatrix44f const view = display.Camera().inverse();
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(nullptr, display.Slot(i)->Car()) << i;
            inView.push_back(clMenuCarDispFrame::RowProduct(display.Slot(i)->Car()->GetMatrix(), view));
        }
    };
    RunScreen(&SeqWaitRivalCarAndEntryList, 3);
    ASSERT_EQ(3u, inView.size());
    for (std::size_t i = 0; i < inView.size(); ++i) {
        // Row 1 (elements 4-6) is where the car's up direction goes.
        float const upY = inView[i][5];
        float const upZ = inView[i][6];
        EXPECT_GT(upY, 0.7f) << "car " << i << " stands upright";
        EXPECT_GT(upZ, 0.1f) << "car " << i << " leans its roof towards the camera";
    }
}

// ---- The display ----

class EntryListDisplay : public EntryList {
protected:
    static std::unique_ptr<cl2DMenuForCarDisp> Build(stRacerListParam const& param = {}) {
        clMatrix44f camera = clMatrix44f::Identity();
        camera[14] = 100.0f;
        return std::make_unique<cl2DMenuForCarDisp>(camera, param);
    }
};

TEST_F(EntryListDisplay, SlotsTakeTheEntriesWithAPlayerInOrderAndTheRestShowTheEmptyPhoto) {
    game()->m_own_pcb = 0;
    auto const display = Build();
    std::vector<int> entries;
    for (int i = 0; i < cl2DMenuForCarDisp::SLOT_COUNT; ++i) entries.push_back(display->SlotEntry(i));
    EXPECT_EQ((std::vector<int>{0, 4, 6, 11, 11, 11, 11, 11}), entries);
    struct stCase {
        int slot;
        int photo;
        bool own;
    };
    for (stCase const c : {stCase{0, 1605, true}, stCase{1, 1609, false}, stCase{2, 1611, false}, stCase{3, 1616, false},
                           stCase{7, 1616, false}}) {
        clCarMenu* const slot = display->Slot(c.slot);
        ASSERT_NE(nullptr, slot) << c.slot;
        clSpriteAnime const& icon = *slot->Icon().getAnime();
        EXPECT_EQ(c.photo, icon.getImageReplace(cl2DMenuForCarDisp::PHOTO_PLACEHOLDER)) << c.slot;
        // The own racer's icon keeps moving; the others stand still.
        EXPECT_EQ(c.own ? ANM_LOOP : ANM_ONCE, icon.getMode() & ~ANM_BACK) << c.slot;
        ASSERT_NE(nullptr, slot->Car()) << c.slot;
    }
    EXPECT_EQ(5, static_cast<int>(display->Slot(1)->Car()->GetParam().GetCarId()));
    EXPECT_EQ(1, static_cast<int>(display->Slot(3)->Car()->GetParam().GetCarId())) << "an empty slot shows entry 0's car";
}

TEST_F(EntryListDisplay, UnderMenuLightControlEverySlotShowsCarThree) {
    clConfig::getInstance()->MENU_LIGHT_CONTROL = true;
    auto const display = Build();
    for (int i = 0; i < cl2DMenuForCarDisp::SLOT_COUNT; ++i) {
        ASSERT_NE(nullptr, display->Slot(i)->Car()) << i;
        EXPECT_EQ(3, static_cast<int>(display->Slot(i)->Car()->GetParam().GetCarId())) << i;
    }
}

TEST_F(EntryListDisplay, KeptCarDisplaysAreBorrowedAndOutliveTheDisplay) {
    auto* const kept = new clCarResourceManager();
    std::map<int, clCarDisp2*> displays;
    for (int const entry : {0, 4, 6}) {
        clCarConstructParam param;
        param.SetCarId(game()->m_entry[static_cast<std::size_t>(entry)].m_car_id);
        displays[entry] = kept->CreateCarDisp(static_cast<enGameEntry>(entry), param, true);
        ASSERT_NE(nullptr, displays[entry]);
    }
    {
        auto const display = Build();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(displays[display->SlotEntry(i)], display->Slot(i)->Car()) << i;
            EXPECT_FALSE(display->Slot(i)->OwnsCar()) << i;
        }
        EXPECT_TRUE(display->Slot(3)->OwnsCar()) << "an empty slot builds its own";
    }
    for (int const entry : {0, 4, 6}) {
        EXPECT_EQ(displays[entry], kept->GetCarDisp(static_cast<enGameEntry>(entry)));
        displays[entry]->Update();  // still alive
    }
    delete kept;
    clCarResourceManager::sm_instance = nullptr;
}

TEST_F(EntryListDisplay, TheLightTableIsDeletedOnlyWhenTheDisplayCreatedIt) {
    ASSERT_EQ(nullptr, clLightControl::getInstance());
    {
        auto const display = Build();
        EXPECT_NE(nullptr, clLightControl::getInstance());
        EXPECT_TRUE(clLightControl::getInstance()->isEnable(clLightControl::getInstance()->getCurrentSet(), 0))
            << "the sample sheet's first light is on";
    }
    EXPECT_EQ(nullptr, clLightControl::getInstance());
    auto* const table = new clLightControl();
    { auto const display = Build(); }
    EXPECT_EQ(table, clLightControl::getInstance()) << "another screen's table stays";
    clLightControl::destroyInstance();
}

TEST_F(EntryListDisplay, TheProjectionCentreLiesUnderTheIcon) {
    struct stCase {
        float x, y;
        float cx, cy;
    };
    for (stCase const c : {stCase{680, 384, 0, 0}, stCase{0, 384, -1, 0}, stCase{1360, 0, 1, 1}, stCase{340, 576, -0.5f, -0.5f}}) {
        auto const centre = cl2DMenuForCarDisp::ProjectionCentre(c.x, c.y);
        EXPECT_FLOAT_EQ(c.cx, centre.first) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(c.cy, centre.second) << c.x << "," << c.y;
    }
}

}  // namespace

namespace {

TEST_F(EntryList, PictureEachRacersCarStandsUnderItsIconBetweenThePanelAndTheShutter) {
    constexpr int HOLD_FRAME = 100;
    constexpr int CLOSED_FRAME = 370;
    CaptureFrame(HOLD_FRAME);
    CaptureFrame(CLOSED_FRAME);
    std::vector<std::pair<float, float>> icons;
    watch = [&icons](int frame) {
        if (frame != HOLD_FRAME || Live() == nullptr) return;
        cl2DMenuForCarDisp const& display = Live()->Display();
        for (int i = 0; i < 3; ++i) {
            clRacerIcon const& icon = display.Slot(i)->Icon();
            icons.push_back({icon.m_dummy_box.m_x, icon.m_dummy_box.m_y});
        }
    };
    stRun const run = RunScreen(&SeqWaitRivalCarAndEntryList, BUDGET);
    ASSERT_FALSE(run.overran);
    ASSERT_TRUE(HasPicture(HOLD_FRAME));
    ASSERT_TRUE(HasPicture(CLOSED_FRAME));
    SavePicture(HOLD_FRAME, "entry_list_hold");
    SavePicture(CLOSED_FRAME, "entry_list_closed");
    ASSERT_EQ(3u, icons.size());
    auto const differs = [](stRGBA a, stRGBA b) {
        return std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24;
    };
    auto const lit = [](stRGBA p) { return p.r + p.g + p.b > 60; };
    // Each icon's card, drawn into the car buffer, shows the car where the car centre lies (the
    // icon's car point); below the car the card is plain.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        int const x = static_cast<int>(icons[i].first);
        int const y = static_cast<int>(icons[i].second);
        stRGBA const car = At(HOLD_FRAME, x, y);
        stRGBA const card = At(HOLD_FRAME, x, y + 50);
        EXPECT_TRUE(lit(card)) << "icon " << i << ": its card is drawn";
        EXPECT_TRUE(differs(car, card)) << "icon " << i << ": a car stands on the card at " << x << "," << y;
        EXPECT_FALSE(lit(At(HOLD_FRAME, x, y + 120))) << "icon " << i << ": nothing below the card";
        if (i > 0) {
            // Halfway between two neighbouring icons the cards leave a gap: neither overlaps the next.
            int const between = (static_cast<int>(icons[i - 1].first) + x) / 2;
            EXPECT_FALSE(lit(At(HOLD_FRAME, between, y + 50))) << "cards " << i - 1 << " and " << i << " apart at " << between;
        }
    }
    // The panel (drawn straight into the layer before the car buffer is laid over it) shows
    // between the icons.
    EXPECT_TRUE(lit(At(HOLD_FRAME, 680, 290)));
    // The shutter closes in front of everything.
    EXPECT_FALSE(lit(At(HOLD_FRAME, 300, 300)));
    EXPECT_TRUE(lit(At(CLOSED_FRAME, 300, 300)));
    int const x1 = static_cast<int>(icons[1].first);
    int const y1 = static_cast<int>(icons[1].second);
    EXPECT_TRUE(differs(At(HOLD_FRAME, x1, y1), At(CLOSED_FRAME, x1, y1)));
}

}  // namespace
