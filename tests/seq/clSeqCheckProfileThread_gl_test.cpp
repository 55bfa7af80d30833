// The profile screen run under the frame loop: its length without input and with a press on the
// first frame, the line-up of the ring and the badge from the stored player's record in normal
// mode, and the debug mode's run without line-up and fade.
#include "seq/clSeqCheckProfileThread.h"

#include "common/clConfig.h"
#include "common/clFader.h"
#include "draw/clDrawManager.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "seq/MenuCarScreenManagers.h"
#include "seq/SampleDataOverride.h"
#include "seq/ScreenHarness.h"
#include "seq/check_profile/cl2DMenuForCarDisp.h"
#include "seq/check_profile/clCarModel.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int SHOW_FRAMES = 300;  // 5 s of 0.016667 s frames
constexpr int EXIT_FRAMES = 20;
constexpr int FADE_FRAMES = 30;   // 0.5 s

// The car buffers of the menu car displays at a small size: the software renderer then draws the
// ring quickly; what is drawn is not looked at here.
class ProfileScreen : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_managers.Create(170, 96);
        for (std::size_t i = 0; i < PIN.size(); ++i) ownEntry().m_pin[i] = static_cast<uint8_t>(PIN[i]);
    }
    void TearDown() override {
        EndAll();
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }
    // Lets the frame loop reap the screen before the managers go.
    void EndAll() {
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
    }

    static int RunProfileForHost() {
        clFiber* const screen = CreateSeqProfile();
        fibers().SetDraw(screen);
        return static_cast<int>(app()->Exec(screen));
    }
    static clSeqCheckProfileThread* Screen() { return LiveScreen<clSeqCheckProfileThread>(); }
    // "VIEW CHANGE" pressed in frame 5.
    static stScreenInput ViewChangeAt5(int frame) {
        stScreenInput in;
        in.viewChange = frame == 5;
        return in;
    }
    static void StorePlayer() {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 31, 0);
        for (std::size_t i = 0; i < PIN.size(); ++i) record.m_pin[i] = PIN[i];
        record.m_custom[4].m_count = 3;  // car 5
        record.m_custom[1].m_count = 3;  // car 2
        record.m_custom[6].m_count = 9;  // car 7
        record.m_history.m_car = 2;
        int8_t const ranks[4] = {3, 0, 9, 5};
        for (std::size_t i = 0; i < 4; ++i) record.m_trail[i].m_skill = ranks[i];
        clGhostManager::getInstance()->addPinPlayerData(record);
    }
    // The car ids of the ring's eight places and which of them are driven, as seen in frame 3.
    void WatchRing() {
        watch = [this](int frame) {
            if (frame != 3) return;
            clSeqCheckProfileThread* const screen = Screen();
            if (screen == nullptr) return;
            for (int i = 0; i < 8; ++i) {
                nsProfile::clCarModel& model = screen->Ring().Car(i);
                cars.push_back(model.Car() != nullptr ? static_cast<int>(model.Car()->GetParam().GetCarId()) : 0);
                driven.push_back(model.m_driven);
            }
            badge = screen->Ring().Badge();
        };
    }

    static constexpr std::array<char, 12> PIN{1, 2, 3, 4, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<int> cars;
    std::vector<bool> driven;
    int badge = 0;

private:
    MenuCarScreenManagers m_managers;
};

TEST_F(ProfileScreen, WithoutInputItShowsFiveSecondsThenPlaysItsExitUnderTheFade) {
    stRun const run = RunScreen(&RunProfileForHost, 600);
    EXPECT_FALSE(run.overran);
    // The show ends in the turn whose step takes the time below 0 (turn 300); the 20-frame exit
    // plays inside the 0.5-s fade that follows.
    EXPECT_EQ(SHOW_FRAMES + FADE_FRAMES, run.frames);
    EXPECT_EQ((std::vector<int>{0}), OneshotFrames(147)) << "the voice opens the screen";
    EXPECT_TRUE(game()->m_profile_shown);
    EXPECT_FLOAT_EQ(0.0f, clGraphics::getInstance()->getFader()->getFade()) << "faded out";
}

TEST_F(ProfileScreen, APressOnTheFirstFrameEndsTheShowAtOnce) {
    script = [](int frame) {
        stScreenInput in;
        in.pedal = frame == 0;
        return in;
    };
    stRun const run = RunScreen(&RunProfileForHost, 600);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(1 + FADE_FRAMES, run.frames) << "the first turn ends the show; only the fade with the exit follows";
}

TEST_F(ProfileScreen, InDebugModeTheShowEndsWithTheExitAnimationAlone) {
    stRun const run = RunScreen(&SeqCheckProfile, 600);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(SHOW_FRAMES + EXIT_FRAMES, run.frames) << "no fade: the exit animation alone follows the show";
    EXPECT_FALSE(game()->m_profile_shown);
}

TEST_F(ProfileScreen, TheRingLinesUpTheStoredPlayersCarsAndShowsTheBestRank) {
    StorePlayer();
    script = &ViewChangeAt5;
    WatchRing();
    RunScreen(&RunProfileForHost, 600);
    EXPECT_EQ((std::vector<int>{2, 7, 5, 1, 3, 4, 6, 8}), cars) << "last car, then by plays, then by car id";
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false, false, false}), driven);
    EXPECT_EQ(787, badge) << "ranks 3, 0, 9, 5: the best is 3";
}

TEST_F(ProfileScreen, InDebugModeTheRingKeepsCarIdOrderAndNoCarIsDriven) {
    StorePlayer();
    script = &ViewChangeAt5;
    WatchRing();
    RunScreen(&SeqCheckProfile, 600);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), cars);
    EXPECT_EQ(std::vector<bool>(8, false), driven);
}

}  // namespace

TEST_F(ProfileScreen, TheRingRadiusComesFromTheParameterSheetsCheckProfileRow) {
    struct stCase {
        char const* name;
        char const* row;  // the sheet's "Check Profile" row, or null for the sample's
        float radius;
    } const cases[] = {
        {"the sample's row", nullptr, 80.0f},
        {"a wider ring", "Check Profile,120.0,1.0,50.0,1.0", 120.0f},
        {"no row: the default", "Check Profile Elsewhere,120.0,1.0,50.0,1.0", 80.0f},
    };
    std::string const path = "data/csv/load_csv/seq_param.csv";
    std::ifstream in(SampleTreeRoot() + "/" + path, std::ios::binary);
    std::string const sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string const sampleRow = "Check Profile,80.0,1.0,50.0,1.0";
    ASSERT_NE(std::string::npos, sample.find(sampleRow));
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // An overridden tree is a directory of links: the harness links the sample tree anew.
        boost::filesystem::remove_all("data");
        TearDown();
        SetUp();
        if (c.row != nullptr) {
            std::string sheet = sample;
            sheet.replace(sheet.find(sampleRow), sampleRow.size(), c.row);
            OverrideSampleFile(path, sheet);
        }
        std::array<float, 3> place{};
        watch = [&place](int frame) {
            if (frame != 3 || Screen() == nullptr) return;
            place = Screen()->Ring().Car(0).m_position;
        };
        script = &ViewChangeAt5;
        RunScreen(&RunProfileForHost, 600);
        std::array<float, 3> const expected =
            nsProfile::cl2DMenuForCarDisp::RingPlace(c.radius, nsProfile::cl2DMenuForCarDisp::RING_ORDER[0]);
        for (std::size_t axis = 0; axis < 3; ++axis) EXPECT_NEAR(expected[axis], place[axis], 0.001f) << axis;
    }
}
