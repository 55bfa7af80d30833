// The free run's selection screen through its launcher under the frame loop, keys scripted frame
// by frame: the cursor's wraps and the rows it passes over, the default trail's lock on REVERSE
// RUN, the frame rate's limits, the rows that do not change in a Battle or on a ZUR build, the
// choice kept between visits, what its close puts into the play and onto the link, the test
// switch's way out of the whole free run, and a picture of the page.
#include "seq/clSeqRunSelectThread.h"

#include "common/clConfig.h"
#include "seq/SeqFlowRun.h"
#include "seq/ScreenHarness.h"
#include "system/stFiberSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the frame loop's watcher does at the test switch: the screens end with id 5 (the
// harness's driver, whose turn this is, stays).
void PressTestSwitch() {
    // The id is stored before any fiber is killed, so it is already set when the screens unwind
    // and the run can report it.
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot& slot = fibers.Slot(i);
        // The loop runs on the driver's own fiber. Killing that one too would end the driver in
        // the middle of the loop, so only the other live slots are killed.
        if (slot.isAlive() && slot.object != clFiber::Current()) slot.object->Kill();
    }
}

// Held as plain ints so that they fit the key lists and the scripted button word, where 0 means
// nothing pressed.
constexpr int UP = clSeqRunSelectThread::KEY_UP;
constexpr int DOWN = clSeqRunSelectThread::KEY_DOWN;
constexpr int LEFT = clSeqRunSelectThread::KEY_LEFT;
constexpr int RIGHT = static_cast<int>(clSeqRunSelectThread::KEY_RIGHT);
constexpr int DECIDE = clSeqRunSelectThread::KEY_DECIDE;

class RunSelectTest : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The config is a singleton that may already exist. The fixture creates one only when
        // there is none and remembers that, so TearDown destroys only what SetUp made.
        if (clConfig::getInstance() == nullptr) {
            new clConfig();
            m_own_config = true;
        }
        // Config and selection both outlive a single screen, so each test starts from sync control
        // off and a default selection. Without the reset, the row or mode left by one test would
        // change the next.
        clConfig::getInstance()->USE_SYNC_CONTROL = false;
        clSeqRunSelectThread::Selection() = stRunSelection();
    }
    void TearDown() override {
        // The harness is torn down first, so the config still exists while that happens.
        ScreenHarness::TearDown();
        if (m_own_config) clConfig::destroyInstance();
    }

    // Runs `launcher` pressing each key (a new press in its own frame, released in the next), then
    // the decide key; the launcher's run.
    template <typename Launcher>
    stRun Press(std::vector<int> keys, Launcher&& launcher, int budget = 200) {
        keys.push_back(DECIDE);
        // The list is captured by value because the watcher is a member and remains set after this
        // function has returned.
        watch = [keys](int frame) {
            // The keys set in frame f are read in frame f + 1; the screen's first turn is frame 0.
            std::size_t const k = static_cast<std::size_t>(frame / 2);
            // Even frames press and odd frames release, so two equal keys in a row count as two
            // presses and not as one long hold. For {RIGHT, DOWN}: RIGHT in frame 0, DOWN in frame
            // 2, DECIDE in frame 4, and nothing in the other frames.
            int const bits = frame % 2 == 0 && k < keys.size() ? keys[k] : 0;
            clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, bits);
        };
        // With n keys, DECIDE is set in frame 2n and read in frame 2n + 1. The longest list here
        // has 11 keys and is decided in frame 23, far below the default budget.
        return RunScreen(launcher, budget);
    }
    stRun Press(std::vector<int> keys) { return Press(std::move(keys), &SeqRunSelect); }

    // A reference to the state the screen itself keeps: writing it before a run seeds the next
    // visit, and reading it after a run shows what that visit left.
    static stRunSelection& Choice() { return clSeqRunSelectThread::Selection(); }

    bool m_own_config = false;
};

TEST_F(RunSelectTest, TheCursorWrapsAndPassesOverTheRowsItCannotRestOn) {
    struct stCase {
        int from;
        int key;
        bool sync;
        int to;
    };
    // Rows run from 0 to 29. In these cases the cursor passes over rows 10 and 19 whatever the
    // setting, and rests on row 9, the frame rate, only with sync control on: up from 11 gives 8
    // without it and 9 with it.
    stCase const cases[] = {
        {0, UP, false, 29},  {29, DOWN, false, 0}, {18, DOWN, false, 20}, {20, UP, false, 18},
        {11, UP, false, 8},  {11, UP, true, 9},    {8, DOWN, false, 11},  {8, DOWN, true, 9},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.from << (c.key == UP ? " up" : " down") << " sync " << c.sync);
        clConfig::getInstance()->USE_SYNC_CONTROL = c.sync;
        Choice().m_row = c.from;
        stRun const run = Press({c.key});
        // Leaving by the decide key gives SEQ_ID_NONE, unlike the test switch, which gives its own
        // id.
        EXPECT_EQ(run.id, SEQ_ID_NONE);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(Choice().m_row, c.to);
    }
}

TEST_F(RunSelectTest, ADefaultTrailTurnsReverseRunOffAndLocksIt) {
    // REVERSE RUN starts on, so that its being turned off by the first RIGHT on the trail row can
    // be seen.
    Choice().m_reverse = true;
    Choice().m_row = clSeqRunSelectThread::ROW_DEFAULT_TRAIL;
    // REVERSE RUN's text after each key; key k is read in frame 2k + 1.
    std::vector<int> const keys = {RIGHT, DOWN, RIGHT, UP, LEFT, DOWN, RIGHT, DECIDE};
    std::vector<std::string> texts;
    bool trailChosen = false;
    watch = [&](int frame) {
        clSeqRunSelectThread const* const screen = LiveScreen<clSeqRunSelectThread>();
        // The sample in frame 2k + 2 shows the screen after key k, so texts[k] belongs to keys[k]:
        // texts[0] is taken in frame 2 and texts[6] in frame 14, one frame before DECIDE is read.
        if (screen != nullptr && frame >= 2 && frame % 2 == 0) {
            texts.push_back(screen->Value(clSeqRunSelectThread::ROW_REVERSE));
            // Kept once true, because the LEFT at index 4 brings the trail back to 0 before the
            // run ends.
            trailChosen = trailChosen || screen->GetDefaultTrail() != 0;
        }
        std::size_t const k = static_cast<std::size_t>(frame / 2);
        int const bits = frame % 2 == 0 && k < keys.size() ? keys[k] : 0;
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, bits);
    };
    stRun const run = RunScreen(&SeqRunSelect, 100);
    EXPECT_EQ(run.id, SEQ_ID_NONE);
    EXPECT_TRUE(trailChosen);
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[0], "OFF (irrevocably)") << "choosing a trail turns it off";
    EXPECT_EQ(texts[2], "OFF (irrevocably)") << "left and right change nothing while a trail is chosen";
    EXPECT_EQ(texts[4], "OFF") << "trail 0 again: off until toggled";
    EXPECT_EQ(texts[6], "ON") << "toggled at trail 0";
    EXPECT_TRUE(Choice().m_reverse);
    EXPECT_TRUE(game()->m_run_reverse);
    EXPECT_FALSE(game()->m_run_own_trail) << "the trail went back to 0";
}

TEST_F(RunSelectTest, TheFrameRateStopsAt20And120) {
    clConfig::getInstance()->USE_SYNC_CONTROL = true;
    // The rate is set on the application and not in the selection, because the screen takes the
    // current rate at each visit. Four presses go 22, 21, 20 and then stay at 20.
    clAppSystem::getInstance()->setFrameRate(22);
    Choice().m_row = clSeqRunSelectThread::ROW_FRAME_RATE;
    Press({LEFT, LEFT, LEFT, LEFT});
    EXPECT_EQ(Choice().m_frame_rate, 20);
    EXPECT_EQ(clAppSystem::CurrentFrameRate(), 20) << "the close sets the frame rate";

    clAppSystem::getInstance()->setFrameRate(118);
    // The cursor is still on the frame rate row from the visit before. The presses go 118, 119,
    // 120 and then stay at 120.
    Press({RIGHT, RIGHT, RIGHT, RIGHT});
    EXPECT_EQ(Choice().m_frame_rate, 120);
    // The rate belongs to the whole application and would carry over into later tests.
    clAppSystem::getInstance()->setFrameRate(60);
}

TEST_F(RunSelectTest, TheRivalColourStaysInABattleAndTheCourseOnAZurBuild) {
    Choice().m_mode = enGameMode_Battle;
    Choice().m_row = clSeqRunSelectThread::ROW_RIVAL_COLOR;
    // The colour stays at 1, the value of a fresh selection. The same two presses in Single below
    // take it from 1 to 3.
    Press({RIGHT, RIGHT});
    EXPECT_EQ(Choice().m_rival_color, 1);
    Choice().m_mode = enGameMode_Single;
    Press({RIGHT, RIGHT});
    EXPECT_EQ(Choice().m_rival_color, 3) << "in Single it changes";

    game()->m_type = clSeqRunSelectThread::BUILD_ZUR;
    Choice().m_row = clSeqRunSelectThread::ROW_COURSE;
    Press({RIGHT});
    EXPECT_EQ(Choice().m_course, enGameCourseId_Chicago);
    game()->m_type = clGame::TYPE_MASTER;
    Press({RIGHT});
    EXPECT_EQ(Choice().m_course, enGameCourseId_London);
}

TEST_F(RunSelectTest, TheChoiceIsThereOnTheNextVisitButTheFrameRate) {
    clConfig::getInstance()->USE_SYNC_CONTROL = true;
    Choice().m_row = 2;
    // From row 2, two RIGHT change the car, DOWN and RIGHT set the transmission on row 3, six DOWN
    // reach row 9, and LEFT lowers the rate from 60 to 59.
    Press({RIGHT, RIGHT, DOWN, RIGHT, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, LEFT});  // car 7, MT, 59 fps
    EXPECT_EQ(Choice().m_frame_rate, 59);
    // The first close left the application at 59. Setting 60 makes the kept choice and the current
    // rate differ, so the second visit shows which of them is used.
    clAppSystem::getInstance()->setFrameRate(60);
    std::string car;
    std::string frameRate;
    watch = [&](int frame) {
        if (frame != 1) return;
        clSeqRunSelectThread const* const screen = LiveScreen<clSeqRunSelectThread>();
        // A failed assertion leaves only this lambda. DECIDE is then not pressed and the run goes
        // on until its budget is used up.
        ASSERT_NE(screen, nullptr);
        car = screen->Value(2);
        frameRate = screen->Value(clSeqRunSelectThread::ROW_FRAME_RATE);
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, DECIDE);
    };
    RunScreen(&SeqRunSelect, 50);
    EXPECT_EQ(car, clGame::GetCarIdName(static_cast<enGameCarId>(7)));
    EXPECT_EQ(Choice().m_transmission, 2);
    EXPECT_EQ(Choice().m_row, clSeqRunSelectThread::ROW_FRAME_RATE);
    EXPECT_EQ(frameRate, "60") << "the frame rate is the current one at each visit";
}

TEST_F(RunSelectTest, TheCloseFillsThePlayAndTellsTheLink) {
    stRunSelection& s = Choice();
    s.m_course = enGameCourseId_NewYork;
    s.m_car = 3;
    s.m_transmission = 2;
    s.m_view = 0;
    s.m_bgm = false;
    s.m_nitro = true;
    s.m_player_only = true;
    s.m_color = 4;
    s.m_vinyl = 9;
    s.m_aero = 2;
    s.m_fin = 2;
    s.m_wing = 3;
    s.m_bonnet = 5;
    s.m_wheel = 12;
    s.m_rival_car_parts = true;
    s.m_rival_car = 7;
    s.m_rival_color = 6;
    s.m_rival_vinyl = 16;
    s.m_rival_wheel = 13;
    s.m_row = 2;
    // With no keys only DECIDE is pressed, so the play receives the choice exactly as seeded. The
    // mode was not seeded and is Single from the reset.
    Press({});
    clGame const& play = *game();
    stGamePlayer const& own = ownEntry();
    EXPECT_EQ(play.m_course, enGameCourseId_NewYork);
    EXPECT_EQ(play.m_mode, enGameMode_Single);
    EXPECT_EQ(own.m_car_id, 3);
    EXPECT_EQ(own.m_transmission, 2);
    std::vector<int> const parts = {own.m_parts.m_color, own.m_parts.m_vinyl,  own.m_parts.m_aero,
                                    own.m_parts.m_fin,   own.m_parts.m_wing,   own.m_parts.m_bonnet,
                                    own.m_parts.m_wheel};
    EXPECT_EQ(parts, (std::vector<int>{4, 9, 2, 2, 3, 5, 12}));
    EXPECT_EQ(play.m_run_view, 1) << "view = row value + 1";
    EXPECT_FALSE(play.m_race_bgm);
    EXPECT_TRUE(play.m_use_pin) << "nitro rides on the PIN flag";
    EXPECT_TRUE(play.m_no_opponent);
    EXPECT_TRUE(play.m_run_rival_parts);
    // Entries from 4 upward are the rivals, and each of them gets the one rival car and its parts.
    for (int entry = 4; entry < clGame::ENTRY_COUNT; ++entry) {
        stGamePlayer const& rival = play.m_entry[static_cast<std::size_t>(entry)];
        EXPECT_EQ(rival.m_car_id, 7) << entry;
        EXPECT_EQ(rival.m_parts.m_color, 6) << entry;
        EXPECT_EQ(rival.m_parts.m_vinyl, 16) << entry;
        EXPECT_EQ(rival.m_parts.m_wheel, 13) << entry;
    }
    EXPECT_EQ(PublishedSequence("course").back(), enGameCourseId_NewYork);
    EXPECT_EQ(PublishedSequence("joinCarId").back(), 3);
    // In the same order as the parts list above, since the loop pairs them by index: index 0 is
    // the colour, 4, and index 6 the wheel, 12.
    char const* const fields[] = {"joinBodyColorId", "joinVinylId", "joinAeroId", "joinFinId",
                                  "joinWingId",      "joinBonnetId", "joinWheelId"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Calling back() on an empty sequence is undefined, so a field that was not published
        // stops the test here by name.
        ASSERT_FALSE(PublishedSequence(fields[i]).empty()) << fields[i];
        EXPECT_EQ(PublishedSequence(fields[i]).back(), parts[i]) << fields[i];
    }
    EXPECT_EQ(PublishedSequence("single").back(), 1);
    EXPECT_EQ(PublishedSequence("battleEntry").back(), 0);
}

TEST_F(RunSelectTest, OnTheModeRowTheLinkHearsTheModeAndTheTestSwitchLeavesTheFreeRunWith5) {
    Choice().m_player_only = true;
    Choice().m_rival_car_parts = true;
    Choice().m_row = clSeqRunSelectThread::ROW_MODE;
    watch = [](int frame) {
        // RIGHT is read in frame 3 and turns Single into Battle. No DECIDE follows: the screen is
        // ended from outside in frame 8.
        int const bits = frame == 2 ? RIGHT : 0;
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, bits);
        if (frame == 8) PressTestSwitch();
    };
    // The whole flow is launched instead of the screen alone, so the id has to come out through
    // the flow as well.
    stRun const run = RunScreen(&SeqFlowRun, 100);
    EXPECT_EQ(run.id, SEQ_ID_TEST_MODE);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(Choice().m_mode, enGameMode_Battle);
    bool toldOnTheRow = false;
    // Only values sent before frame 8 count, which leaves out anything published when the screen
    // is closed.
    for (auto const& [value, frame] : Published("battleEntry")) toldOnTheRow = toldOnTheRow || (value == 1 && frame < 8);
    EXPECT_TRUE(toldOnTheRow) << "told while the cursor rests on the mode, before the screen closes";
    // In Single these two choices reach the play as true; with Battle chosen they are stored as
    // false, while the selection keeps them.
    EXPECT_FALSE(game()->m_no_opponent) << "PLAYER ONLY is stored off";
    EXPECT_FALSE(game()->m_run_rival_parts) << "RIVAL CAR PARTS is stored off";
    EXPECT_TRUE(Choice().m_player_only) << "the screen's own choice stays for the next visit";
}

TEST_F(RunSelectTest, ThePageShowsItsThirtyRowsAndTheCursor) {
    Choice().m_row = 11;
    CaptureFrame(2);
    watch = [](int frame) {
        // DECIDE comes one frame after the captured one, so the picture shows the open page.
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, frame == 3 ? DECIDE : 0);
    };
    RunScreen(&SeqRunSelect, 20);
    ASSERT_TRUE(HasPicture(2));
    SavePicture(2, "free_run_select");
    // Text on every selectable row's band, none below the last.
    for (int row = 0; row < clSeqRunSelectThread::ROW_COUNT; ++row) {
        // Rows are 20 pixels apart from y = 80 and sampled 16 high, so neighbouring bands do not
        // overlap: row 29 covers 660 to 676.
        int const y = 80 + 20 * row;
        // The frame rate row is blank here because SetUp leaves sync control off.
        if (row == clSeqRunSelectThread::ROW_BLANK || row == clSeqRunSelectThread::ROW_FRAME_RATE) {
            EXPECT_EQ(LitSamples(2, 80, y, 400, y + 16), 0) << "row " << row << " is blank";
        } else {
            EXPECT_GT(LitSamples(2, 80, y, 400, y + 16), 0) << "row " << row;
        }
    }
    // The cursor is drawn left of the row text, which is sampled from x = 80, so this strip does
    // not pick up the text.
    EXPECT_GT(LitSamples(2, 50, 80 + 20 * 11, 78, 80 + 20 * 11 + 16), 0) << "the cursor on row 11";
    EXPECT_EQ(LitSamples(2, 50, 80 + 20 * 12, 78, 80 + 20 * 12 + 16), 0) << "no cursor on row 12";
    // Starts at y = 684, just under the band of row 29.
    EXPECT_EQ(LitSamples(2, 0, 80 + 20 * 30 + 4, 600, 768), 0);
}

}  // namespace
