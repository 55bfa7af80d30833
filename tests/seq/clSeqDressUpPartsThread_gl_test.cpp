// The dress-up award run through its launcher under the frame loop, over the sample tree: a table
// of scripted choices (confirming at once, one wheel step, a step in the turn lock, a step after
// it, an own entry index outside the entries), the ten seconds running out, the parameter record
// read from the sample sheets, and pictures of the choice and the drive-off.
#include "seq/ScreenHarness.h"

#include "game/ghost/clGhostManager.h"
#include "seq/MenuCarScreenManagers.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/clSeqDressUpPartsThread.h"
#include "seq/continue/clGhostSave.h"
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"
#include "seq/dress_up_parts/clCarMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using nsDressUpParts::cl2DMenuForCarDisp;

constexpr int BUDGET = 1500;
constexpr int LAST_SECONDS_TICK = 34;
constexpr int WING_ROW = 1;    // progress 1 on a car without wing 2: the wing 2 award
constexpr int AWARD_WING = 2;  // the part id of that award
constexpr int WORN_WING = 3;   // the wing the car wears
constexpr int STOCK = 1;

clSeqDressUpPartsThread* Screen() { return ScreenHarness::LiveScreen<clSeqDressUpPartsThread>(); }

// A frame-by-frame account of one run.
struct stTrace {
    int open = -1;        // the frame whose turn opened the choice (menu input on)
    int decided = -1;     // the first frame whose turn found menu input off again
    int row = 0;
    std::vector<int> centre;  // the car record in the centre after each frame of the choice
};

class DressUpScreen : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        clMenuInput::getInstance()->setEnable(false);
        m_managers.Create(170, 96);
        stGamePlayer& own = ownEntry();
        own.m_car_id = 3;
        own.m_parts.m_color = static_cast<enCarPartsBodyColorId>(4);
        own.m_parts.m_wing = static_cast<enCarPartsWingId>(WORN_WING);
        own.m_parts.m_wheel = static_cast<enCarPartsWheelId>(6);
        own.m_parts.m_vinyl = static_cast<enCarPartsVinylId>(2);
        game()->m_dressup_progress = WING_ROW;
    }
    void TearDown() override {
        for (int pass = 0; pass < 6 && fibers().GetMember() != 0; ++pass) {
            fibers().KillAll();
            fibers().Run();
        }
        m_managers.Destroy();
        ScreenHarness::TearDown();
    }

    // Runs the screen with wheel steps (frame after the choice opened, direction) and the pedal
    // at a frame after it opened (-1: never).
    stRun Run(std::vector<std::pair<int, int>> const& steps, int pedal) {
        m_trace = stTrace{};
        watch = [this](int frame) {
            clSeqDressUpPartsThread const* const screen = Screen();
            if (screen == nullptr) return;
            m_trace.row = screen->Row();
            bool const open = clMenuInput::getInstance()->isEnable();
            if (m_trace.open < 0 && open) m_trace.open = frame - 1;
            if (m_trace.open >= 0 && m_trace.decided < 0) {
                if (!open) {
                    m_trace.decided = frame - 1;
                } else {
                    cl2DMenuForCarDisp const& display = screen->Display();
                    m_trace.centre.push_back(
                        cl2DMenuForCarDisp::car_index_arr[static_cast<std::size_t>(display.m_selection)][1]);
                }
            }
        };
        script = [this, steps, pedal](int frame) {
            stScreenInput in;
            if (m_trace.open < 0) return in;
            for (auto const& step : steps) {
                if (frame == m_trace.open + step.first) in.wheel = step.second;
            }
            in.pedal = pedal >= 0 && frame == m_trace.open + pedal;
            return in;
        };
        return RunScreen(&SeqDressUpParts, BUDGET);
    }

    // One-shots in order, without the countdown's ticks.
    std::vector<int> Voices() const {
        std::vector<int> ids;
        for (int const id : sound.oneshots()) {
            if (id != LAST_SECONDS_TICK) ids.push_back(id);
        }
        return ids;
    }
    std::vector<std::pair<int, int>> Music() const {
        std::vector<std::pair<int, int>> out;
        for (auto const& call : sound.calls()) {
            if (call.kind == nsAudio::SNDRecord::STREAM_READY) out.push_back({0, call.id});
            if (call.kind == nsAudio::SNDRecord::STREAM_GO) out.push_back({1, call.id});
        }
        return out;
    }

    stTrace m_trace;

private:
    MenuCarScreenManagers m_managers;
};

stCarParts WithWing(stCarParts parts, int wing) {
    parts.m_wing = static_cast<enCarPartsWingId>(wing);
    return parts;
}

std::string Text(stCarParts const& p) {
    return std::to_string(p.m_color) + "/" + std::to_string(p.m_vinyl) + "/" + std::to_string(p.m_aero) + "/" +
           std::to_string(p.m_fin) + "/" + std::to_string(p.m_wing) + "/" + std::to_string(p.m_bonnet) + "/" +
           std::to_string(p.m_wheel);
}

bool SameParts(stCarParts const& a, stCarParts const& b) {
    return a.m_color == b.m_color && a.m_vinyl == b.m_vinyl && a.m_aero == b.m_aero && a.m_fin == b.m_fin &&
           a.m_wing == b.m_wing && a.m_bonnet == b.m_bonnet && a.m_wheel == b.m_wheel;
}

TEST_F(DressUpScreen, TheScriptedChoiceDecidesWhichCarTheOwnEntryKeeps) {
    struct stCase {
        char const* what;
        int own;                                // own entry index
        std::vector<std::pair<int, int>> steps;  // frame after the opening, direction
        int pedal;
        int centre;                // car record kept: 0 current, 1 award, 2 stock
        std::vector<int> cursorVoices;
        std::vector<int> decideVoices;
    };
    std::vector<stCase> const cases = {
        {"confirming at once keeps the award", 0, {}, 1, 1, {}, {175, 17, 18}},
        {"one step left then confirm keeps the current parts", 0, {{5, -1}}, 35, 0, {174}, {176}},
        {"a step in the turn lock is ignored", 0, {{5, -1}, {12, -1}}, 45, 0, {174}, {176}},
        {"a step after the lock moves on and wraps", 0, {{5, -1}, {35, -1}}, 65, 2, {174, 173}, {176}},
        {"there and back again", 0, {{5, 1}, {35, -1}}, 65, 1, {173, 172}, {175, 17, 18}},
        {"an own index outside the entries writes no parts", clGame::ENTRY_COUNT, {}, 1, 1, {}, {175, 17, 18}},
    };
    for (stCase const& c : cases) {
        TearDown();
        SetUp();
        game()->m_own_pcb = c.own;
        std::array<stCarParts, clGame::ENTRY_COUNT> before{};
        for (int e = 0; e < clGame::ENTRY_COUNT; ++e) before[static_cast<std::size_t>(e)] = game()->m_entry[static_cast<std::size_t>(e)].m_parts;
        stRun const run = Run(c.steps, c.pedal);
        ASSERT_FALSE(run.overran) << c.what;
        EXPECT_EQ(SEQ_ID_NONE, run.id) << c.what;
        ASSERT_GE(m_trace.open, 0) << c.what;
        ASSERT_FALSE(m_trace.centre.empty()) << c.what;
        EXPECT_EQ(c.centre, m_trace.centre.back()) << c.what;
        EXPECT_EQ(WING_ROW, m_trace.row) << c.what;
        EXPECT_EQ(WING_ROW, game()->m_dressup_progress) << c.what;

        stCarParts const& worn = before[0];
        std::array<stCarParts, 3> const kept = {worn, WithWing(worn, AWARD_WING), WithWing(worn, STOCK)};
        for (int e = 0; e < clGame::ENTRY_COUNT; ++e) {
            stCarParts const& now = game()->m_entry[static_cast<std::size_t>(e)].m_parts;
            stCarParts const& expected = e == c.own ? kept[static_cast<std::size_t>(c.centre)] : before[static_cast<std::size_t>(e)];
            EXPECT_TRUE(SameParts(expected, now)) << c.what << ": entry " << e << " wing " << now.m_wing;
        }

        // The voices: the award's, the title's and the kind's, the cursor's, the decision's, the drive-off.
        std::vector<int> expected = {16, 165, 170};
        expected.insert(expected.end(), c.cursorVoices.begin(), c.cursorVoices.end());
        expected.insert(expected.end(), c.decideVoices.begin(), c.decideVoices.end());
        expected.push_back(22);
        EXPECT_EQ(expected, Voices()) << c.what;
        EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}, {1, 0}, {0, 11}, {1, 0}}), Music()) << c.what;
        EXPECT_EQ((std::vector<int>{23}), PublishedSequence("join")) << c.what;
    }
}

TEST_F(DressUpScreen, TheTenSecondsRunningOutDecideLikeAConfirmation) {
    stCarParts const before = ownEntry().m_parts;
    stRun const run = Run({}, -1);
    ASSERT_FALSE(run.overran);
    ASSERT_GE(m_trace.open, 0);
    ASSERT_GE(m_trace.decided, 0);
    // Ten seconds of 60 frames, give or take the frame in which the time falls below 0.
    EXPECT_NEAR(600, m_trace.decided - m_trace.open, 2);
    EXPECT_EQ(6u, OneshotFrames(LAST_SECONDS_TICK).size()) << "5, 4, 3, 2, 1 and 0 tick";
    EXPECT_TRUE(SameParts(WithWing(before, AWARD_WING), ownEntry().m_parts)) << "the award, in the centre from the start";
    std::vector<int> const voices = Voices();
    EXPECT_EQ((std::vector<int>{16, 165, 170, 175, 17, 18, 22}), voices);
}

TEST_F(DressUpScreen, WornPartsMoveTheProgressOnAtConstruction) {
    ownEntry().m_parts.m_wing = static_cast<enCarPartsWingId>(AWARD_WING);  // row 1 worn
    ownEntry().m_parts.m_wheel = static_cast<enCarPartsWheelId>(4);          // row 2 worn
    game()->m_dressup_progress = 36;
    ownEntry().m_parts.m_vinyl = static_cast<enCarPartsVinylId>(10);  // row 36 worn
    clFiber* const screen = CreateDressUpParts();
    ASSERT_NE(nullptr, screen);
    screen->Suspend();
    EXPECT_EQ(3, game()->m_dressup_progress) << "36, 1 and 2 worn: the bonnet of row 3";
    EXPECT_EQ(GET_PARTS_BONNET, static_cast<clSeqDressUpPartsThread*>(screen)->Kind());
    screen->Kill();
}

TEST_F(DressUpScreen, TheParameterRecordComesFromTheSampleSheets) {
    stDressUpCarParam const param = clSeqDressUpPartsThread::ReadCarParam(GET_PARTS_WHEEL);
    EXPECT_FLOAT_EQ(0.02f, param.turn_speed);
    EXPECT_EQ(8, param.setting_a);
    EXPECT_FLOAT_EQ(0.98f, param.setting_b);
    EXPECT_FLOAT_EQ(-0.425f, param.launch_acceleration);
    EXPECT_FLOAT_EQ(30.0f, param.camera_left[0]);
    EXPECT_FLOAT_EQ(150.0f, param.camera_center[2]);
    EXPECT_FLOAT_EQ(16.0f, param.camera_award[0]);
    EXPECT_FLOAT_EQ(35.0f, param.camera_award[5]);
    EXPECT_EQ(drsup_car_param.display_yaw, param.display_yaw) << "compiled in only";
}

TEST_F(DressUpScreen, PicturesOfTheChoiceAndTheDriveOff) {
    Run({}, 60);  // a first run finds the frames; the second, alike, takes the pictures
    ASSERT_GE(m_trace.open, 0);
    ASSERT_GE(m_trace.decided, 0);
    int const choice = m_trace.open + 20;
    int const driveOff = m_trace.decided + 150;
    TearDown();
    SetUp();
    CaptureFrame(2);
    CaptureFrame(choice);
    CaptureFrame(driveOff);
    stRun const run = Run({}, 60);
    ASSERT_FALSE(run.overran);
    ASSERT_TRUE(HasPicture(choice));
    ASSERT_TRUE(HasPicture(driveOff));
    SavePicture(choice, "dress_up_parts_choice");
    SavePicture(driveOff, "dress_up_parts_drive_off");
    SavePicture(2, "dress_up_parts_fade_in");
    // Under the fade the screen is dark. In the choice the three icons stand in the three thirds,
    // the award's (in the centre) lit brighter than the others; after the decision the other two
    // have left and the kept car's icon stays in the centre.
    int const dark = LitSamples(2);
    EXPECT_GT(LitSamples(choice), dark + 1000) << dark;
    auto const brightness = [this](int frame, int third) {
        long sum = 0;
        for (int y = 210; y < 450; y += 4) {
            for (int x = third * LAYER_W / 3 + 20; x < (third + 1) * LAYER_W / 3 - 20; x += 4) {
                stRGBA const p = At(frame, x, y);
                sum += p.r + p.g + p.b;
            }
        }
        return sum;
    };
    long const left = brightness(choice, 0);
    long const centre = brightness(choice, 1);
    long const right = brightness(choice, 2);
    EXPECT_GT(centre, left) << "the award's icon is highlighted";
    EXPECT_GT(centre, right);
    EXPECT_GT(brightness(driveOff, 1), brightness(driveOff, 0)) << "the kept car's icon stays lit";
    EXPECT_GT(brightness(driveOff, 1), brightness(driveOff, 2));
    // The countdown (top right) and the guide (bottom) show in the choice and have gone after it;
    // the countdown's place ends where the background picture's frame begins (y 80).
    EXPECT_GT(LitSamples(choice, 1160, 24, 1290, 80), 50);
    EXPECT_EQ(0, LitSamples(driveOff, 1160, 24, 1290, 80));
    EXPECT_GT(LitSamples(choice, 560, 706, 800, 766), 50);
    EXPECT_EQ(0, LitSamples(driveOff, 560, 706, 800, 766));
}

TEST_F(DressUpScreen, TwoPinPlaysOfOneCarAwardFollowingRowsAndTheRecordKeepsThePartsAndTheRow) {
    constexpr int CAR = 3;
    constexpr std::array<char, 12> PIN{5, 6, 7, 8, -1, -1, -1, -1, -1, -1, -1, -1};
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 52, 1000);
    for (std::size_t i = 0; i < PIN.size(); ++i) record.m_pin[i] = PIN[i];
    record.m_history.m_car = CAR;
    stCarParts start;
    start.m_color = static_cast<enCarPartsBodyColorId>(5);
    start.m_vinyl = static_cast<enCarPartsVinylId>(2);
    start.m_wing = static_cast<enCarPartsWingId>(WORN_WING);
    start.m_wheel = static_cast<enCarPartsWheelId>(4);  // the award of row 2, worn already
    start.m_bonnet = static_cast<enCarPartsBonnetId>(1);
    start.m_aero = static_cast<enCarPartsAeroId>(1);
    start.m_fin = static_cast<enCarPartsFinId>(1);
    record.m_custom[CAR - 1].m_dress = nsContinue::clGhostSave::PackParts(start);
    record.m_custom[CAR - 1].m_progress = 0;  // the car has had no award yet
    clGhostManager* const store = clGhostManager::getInstance();
    ASSERT_TRUE(store->addPinPlayerData(record));

    struct stPlay {
        int row;      // the award, as the two rules choose it
        int kind;
        int part;
    };
    // Play 1: 0 + 1 = row 1, the wing. Play 2: 1 + 1 = row 2, whose wheel the car wears: row 3.
    std::vector<stPlay> const plays = {{1, GET_PARTS_WING, AWARD_WING}, {3, GET_PARTS_BONNET, 2}};
    stCarParts expected = start;
    for (std::size_t n = 0; n < plays.size(); ++n) {
        stPlay const& play = plays[n];
        game()->m_use_pin = true;
        clGame::SetStGamePlayerPinCode(&ownEntry(), PIN.data());
        ASSERT_TRUE(game()->SetPinPlayerData(PIN.data())) << n;
        ASSERT_TRUE(game()->SetPpdSelectCar(CAR)) << n;
        AdvanceDressUpProgress(*game());

        stRun const run = Run({}, 1);
        ASSERT_FALSE(run.overran) << n;
        EXPECT_EQ(play.row, m_trace.row) << "play " << n + 1;
        EXPECT_EQ(play.row, game()->m_dressup_progress) << "play " << n + 1;
        if (play.kind == GET_PARTS_WING) expected.m_wing = static_cast<enCarPartsWingId>(play.part);
        if (play.kind == GET_PARTS_BONNET) expected.m_bonnet = static_cast<enCarPartsBonnetId>(play.part);
        EXPECT_TRUE(SameParts(expected, ownEntry().m_parts))
            << "play " << n + 1 << ": " << Text(expected) << " " << Text(ownEntry().m_parts);

        stGhostPinPlayerData work;
        nsContinue::clGhostSave::stScreen screen;
        nsContinue::clGhostSave(*game(), work, screen).Save();
        stGhostPinPlayerData saved;
        ASSERT_TRUE(store->searchByPin(PIN.data(), saved)) << n;
        EXPECT_EQ(play.row, static_cast<int>(saved.m_custom[CAR - 1].m_progress.get())) << "play " << n + 1;
        EXPECT_TRUE(SameParts(expected, clGame::UnpackParts(saved.m_custom[CAR - 1].m_dress))) << "play " << n + 1;
    }
}

}  // namespace
