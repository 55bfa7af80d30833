// OTHERS, CLOCK SETTING and EMERGENCY MODE SETTING through their launchers under the real frame
// loop, the operator's switches scripted frame by frame and the system clock replaced by a
// number the test moves: what the pages show, where their cursors go, what they store and when,
// and what the game clock reads afterwards.
#include "seq/ScreenHarness.h"

#include "common/clConfig.h"
#include "common/clDateTime.h"
#include "common/clFileSaveSystem.h"
#include "common/clLocale.h"
#include "support/FakeCamera.h"
#include "system/clCameraDeviceManager.h"
#include "system/clDrawError.h"
#include "system/clKickback.h"
#include "system/SeqLaunch.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeClockSetThread.h"
#include "testmode/clSeqTestModeEmergencyThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clSeqTestOtherThread.h"
#include "testmode/clTestMode.h"

#include "clWheelBoardPty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Key turns these into one frame of operator input: UP is select -1, DOWN is select +1. In an open
// CLOCK SETTING field the same UP raises the value, so a step of +1 is scripted as UP.
enum emKey { UP, DOWN, ENTER };

// The system clock as the game reads it: seconds since 1970, moved by the tests.
std::uint64_t sm_system_seconds = 0;
// Installed in clLocale by SetUp. Because it reads the variable on each call, a test can move the
// time in the middle of a run by writing sm_system_seconds from its watch.
std::uint64_t TestSeconds() {
    return sm_system_seconds;
}

// The distance from the 1970 date gives the unit TestSeconds has to return, so a calendar time can
// be written straight into sm_system_seconds.
std::uint64_t Seconds(int year, int month, int day, int hour, int minute, int second) {
    clDateTime const date(year, month, day, hour, minute, second, 0, 0);
    return static_cast<std::uint64_t>((date - clDateTime::fromUnixSeconds(0)));
}

// A failed load becomes the word "missing", so stored and absent files are compared in the same
// way. The word has 7 letters while the files read here are asked for with 17, 3 or 72 bytes, so
// it cannot pass for a body of the asked size.
std::string FileBytes(char const* name, std::size_t size) {
    std::string body;
    if (!nsTestModeFile::Load(name, size, body)) return "missing";
    return body;
}

// Appends byte by byte because the expected contents hold zeros: a plain literal turned into a
// string would stop at the first zero, while {1, 1, 0} has to keep all three.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// A copy of one drawn line. The font's own list is cleared after each recorded frame, so the
// recorder has to keep the values itself.
struct stLine {
    std::string text;
    float x;
    float y;
    std::uint32_t colour;
};

// Fixture for the pages under OTHERS. A test first schedules switch presses by frame number with
// Key, then installs a recorder with RecordLines, then runs the launcher with RunScreen, and at
// last asks m_lines what a given frame drew. Both the script and the recorder have to be in place
// before RunScreen, since they are called from inside the frame loop.
class OthersPages : public ScreenHarness {
public:
    // Sizes handed to the file loader. The first byte of the OTHER file is the measurement; the
    // three flag bytes are, in order, camera manual, steering power and camera automatic.
    static constexpr std::size_t OTHER_BYTES = 17;
    static constexpr std::size_t FLAG_BYTES = 3;
    static constexpr std::size_t CLOCK_BYTES = 72;

    void SetUp() override {
        // The serial number has to be in the environment while the harness sets up, and it is
        // removed right after so that it does not reach later tests. The OTHERS page is expected
        // to draw it as 40721.
        setenv("GAME_CABINET_SERIAL", "40721", 1);
        sm_system_seconds = Seconds(2026, 3, 10, 12, 34, 56);
        // Replaced before the harness sets up, so that whatever is built there already sees the
        // test's time. The former source is kept because it is process-wide and TearDown has to
        // put it back.
        m_previous_source = clLocale::SetSystemSecondsSource(&TestSeconds);
        ScreenHarness::SetUp();
        unsetenv("GAME_CABINET_SERIAL");
        clDrawError::create();
        m_inputs.clear();
        m_next = 2;
        // A frame without an entry reports all switches released, so one entry is a press of
        // exactly one frame and a hold needs an entry for each of its frames.
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
        m_lines.clear();
        // The pages and their launchers end when this flag falls, so it has to be up before any of
        // them is run.
        app()->m_test_mode = true;
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clDrawError::destroyInstance();
        clLocale::SetSystemSecondsSource(m_previous_source);
    }
    static clTestMode* store() { return clTestMode::getInstance(); }

    // Schedules one press and returns its frame, which the tests use to look up what was drawn
    // then. Moving on by two leaves a released frame in between, so two equal keys are two presses
    // and not a hold: from m_next 2, DOWN and DOWN land on frames 2 and 4, and the next key goes
    // to 6.
    int Key(emKey key) {
        int const frame = m_next;
        if (key == ENTER) m_inputs[frame].enter = true;
        if (key == UP) m_inputs[frame].select = -1;
        if (key == DOWN) m_inputs[frame].select = +1;
        m_next += 2;
        return frame;
    }
    // Returns the frame of the last key. An empty list schedules nothing and returns the frame the
    // next key would take.
    int Keys(std::vector<emKey> const& keys) {
        int last = m_next;
        for (emKey const key : keys) last = Key(key);
        return last;
    }
    // Keeps every line drawn, with the frame that drew it.
    void RecordLines(std::function<void(int)> also = nullptr) {
        // The watch of a frame runs before that frame draws, so the list then holds what the
        // previous frame drew and is filed under frame - 1. Callbacks passed as also follow the
        // same rule for their own maps. This assignment replaces any watch set earlier.
        watch = [this, also](int frame) {
            for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
                m_lines[frame - 1].push_back({line.text, line.pos.x, line.pos.y, line.colour});
            }
            // Without this the list would go on growing and a line would be found again under
            // every later frame, hiding that it had changed or gone.
            nsTestMode::DrawnLines().clear();
            if (also) also(frame);
        };
    }
    // Positions are compared exactly, so the expected coordinates have to be the very floats the
    // page computes. A frame that was not recorded counts as not drawn.
    bool DrawnIn(int frame, std::string const& text, float x, float y) const {
        auto const found = m_lines.find(frame);
        if (found == m_lines.end()) return false;
        for (stLine const& line : found->second) {
            if (line.text == text && line.x == x && line.y == y) return true;
        }
        return false;
    }
    bool DrawnAnywhere(std::string const& text) const {
        for (auto const& frame : m_lines) {
            for (stLine const& line : frame.second) {
                if (line.text == text) return true;
            }
        }
        return false;
    }
    // Takes the first line with this text; 0 means that the frame or the text was not found.
    std::uint32_t ColourIn(int frame, std::string const& text) const {
        auto const found = m_lines.find(frame);
        if (found == m_lines.end()) return 0;
        for (stLine const& line : found->second) {
            if (line.text == text) return line.colour;
        }
        return 0;
    }

    std::map<int, stScreenInput> m_inputs;
    int m_next = 2;
    std::map<int, std::vector<stLine>> m_lines;
    clLocale::tfSystemSeconds m_previous_source = nullptr;
};

// ---- OTHERS ----------------------------------------------------------------------------------

TEST_F(OthersPages, OthersShowsTheVersionTheTickingClockAndTheSerialNumber) {
    // CLOCK SETTING is offered on PCB 1 alone among the cabinets tried here, and it decides the
    // row heights: with it, the emergency row stands at 450 and not at 420.
    store()->m_param[TM_PCB_ID] = 1;
    int const leave = 40;
    m_inputs[leave].enter = true;  // EXIT
    RecordLines([](int frame) {
        // Frame 10 still shows 12:34:56, frame 30 already 12:34:57, which tells a running clock
        // from a time read once on opening.
        if (frame == 20) sm_system_seconds += 1;
    });
    CaptureFrame(10);
    stRun const run = RunScreen(&SeqTestOtherThread, 60);
    SavePicture(10, "testmode_others");
    EXPECT_GT(LitSamples(10, 220, 200, 560, 220), 10) << "the clock line";
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    // The values stand 150 pixels right of the labels: 70 + 150 = 220. The next check pins the
    // label column itself, so a moved table is noticed here and not as a series of missing lines.
    float const valueX = OTMenu[0].x + 150.0f;
    EXPECT_EQ(70.0f + 150.0f, valueX) << "rows from the 640-pixel start-up width";
    EXPECT_TRUE(DrawnIn(10, clConfig::getVersionString(), valueX, 130.0f));
    EXPECT_TRUE(DrawnIn(10, clConfig::getReleaseDate(), valueX, 190.0f));
    EXPECT_TRUE(DrawnIn(10, "03/10/2026\t TUE  12:34:56", valueX, 210.0f));
    EXPECT_TRUE(DrawnIn(30, "03/10/2026\t TUE  12:34:57", valueX, 210.0f)) << "the clock runs";
    EXPECT_TRUE(DrawnIn(10, "40721", valueX, 240.0f));
    EXPECT_TRUE(DrawnIn(10, "ENG", 270.0f, 360.0f));
    EXPECT_TRUE(DrawnIn(10, "MILES(STANDARD)", 270.0f, 390.0f));
    EXPECT_EQ(nsTestMode::GREEN, ColourIn(10, "MILES(STANDARD)"));
    EXPECT_TRUE(DrawnIn(10, "CLOCK SETTING", 70.0f, 420.0f));
    EXPECT_TRUE(DrawnIn(10, "EMERGENCY MODE SETTING", 70.0f, 450.0f));
    // The heading is centred on the 1360-pixel picture, 1360 / 2 = 680, while the rows keep their
    // start-up column at 70.
    EXPECT_TRUE(DrawnIn(10, "OTHERS", 680.0f, 40.0f));
}

// The selectable rows are 3 LANGUAGE, 4 MEASUREMENT, 5 CLOCK SETTING, 6 EMERGENCY MODE SETTING and
// 7 EXIT. The page opens on 7, so the first DOWN wraps to 3. PCB 1 walks 3, 4, 5, 6, 7, 3; the
// others leave out 5 and so reach 4 on the sixth press.
TEST_F(OthersPages, TheCursorStepsOverClockSettingOnEveryCabinetButPcbOne) {
    struct stCase {
        int pcb;
        std::vector<int> rows;  // the cursor after each DOWN from EXIT
    };
    for (stCase const& c : {stCase{1, {3, 4, 5, 6, 7, 3}}, stCase{2, {3, 4, 6, 7, 3, 4}}, stCase{4, {3, 4, 6, 7, 3, 4}}}) {
        SCOPED_TRACE(c.pcb);
        store()->m_param[TM_PCB_ID] = c.pcb;
        m_inputs.clear();
        m_lines.clear();
        m_next = 2;
        std::vector<int> frames;
        for (std::size_t i = 0; i < c.rows.size(); ++i) frames.push_back(Key(DOWN));
        int const up = Key(UP);
        std::map<int, int> cursor;
        RecordLines([&cursor](int frame) {
            clSeqTestOtherThread const* const page = LiveScreen<clSeqTestOtherThread>();
            cursor[frame - 1] = page != nullptr ? page->Cursor() : -1;
        });
        // No ENTER is scripted, so the page cannot end by itself and the frame limit has to cut
        // the run.
        stRun const run = RunScreen(&SeqTestOtherThread, m_next + 4);
        EXPECT_TRUE(run.overran) << "left on a row that is no exit";
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(c.rows[i], cursor[frames[i]]) << i;
        // After the last DOWN one UP must return to the row before it: on PCB 1 from 3 back to 7,
        // on PCB 2 and 4 from 4 back to 3.
        EXPECT_EQ(c.rows[c.rows.size() - 2], cursor[up]) << "UP goes back the same way";
        bool const offered = c.pcb == 1;
        EXPECT_EQ(offered, DrawnAnywhere("CLOCK SETTING"));
        EXPECT_TRUE(DrawnIn(frames[0], "EMERGENCY MODE SETTING", 70.0f, offered ? 450.0f : 420.0f))
            << "without CLOCK SETTING the emergency row takes its place";
    }
}

TEST_F(OthersPages, KilometresConfirmedWithEnterAreStoredAtOnceAndLanguageStaysEnglishButSaves) {
    store()->m_param[TM_PCB_ID] = 2;
    // Values other than zero, so that what a commit clears can be told from what it leaves: the
    // face setting and the first number must become 0, while 7 and 9 must survive.
    store()->m_default_face_set = 3;
    store()->m_other_num = {4, 7, 9};
    Keys({DOWN, DOWN});           // MEASUREMENT
    Key(ENTER);
    int const toggled = Key(DOWN);  // km(METRIC)
    int const confirm = Key(ENTER);
    Key(UP);                      // LANGUAGE
    Key(ENTER);
    int const languageStep = Key(DOWN);
    int const languageConfirm = Key(ENTER);
    std::map<int, int> stored;
    std::map<int, std::string> file;
    std::map<int, int> otherNum0;
    // The file is read back in every frame, not just at the end, because the test is about the
    // frame in which it is written.
    RecordLines([&](int frame) {
        stored[frame - 1] = store()->m_measurement;
        otherNum0[frame - 1] = store()->m_other_num[0];
        file[frame - 1] = FileBytes(clTestMode::OTHER_FILE, OTHER_BYTES);
    });
    stRun const run = RunScreen(&SeqTestOtherThread, m_next + 10);
    EXPECT_TRUE(run.overran);
    EXPECT_TRUE(DrawnIn(toggled, "km(METRIC)", 270.0f, 390.0f));
    EXPECT_EQ(0, stored[toggled]) << "not while the value changes";
    EXPECT_EQ(1, stored[confirm]) << "ENTER stores it at once";
    ASSERT_NE("missing", file[confirm]);
    EXPECT_EQ(1, file[confirm][0]);
    EXPECT_EQ(0, store()->m_default_face_set) << "every commit clears the default-face setting";
    EXPECT_TRUE(DrawnIn(languageStep, "ENG", 270.0f, 360.0f)) << "English is the only language";
    EXPECT_EQ(0, otherNum0[languageConfirm]);
    EXPECT_EQ(file[confirm], file[languageConfirm]) << "the same values saved again";
    EXPECT_EQ(7, store()->m_other_num[1]);
    EXPECT_EQ(9, store()->m_other_num[2]);
    // A new store reads the unit back.
    clTestMode::destroyInstance();
    // The constructor registers the object as the instance that store() returns, so the pointer is
    // not kept. What it holds now can come only from the files, as the old store is gone.
    new clTestMode();
    EXPECT_EQ(1, store()->m_measurement);
}

TEST_F(OthersPages, ASubPageIsFollowedByAFreshOthersPageAndAClearedTestModeFlagLeaves) {
    store()->m_param[TM_PCB_ID] = 1;
    // OTHERS: EMERGENCY MODE SETTING; the emergency page: EXIT; OTHERS again: EXIT.
    Key(UP);
    int const open = Key(ENTER);
    // Ten frames let the emergency page open before its ENTER. Pressed too early, the switch would
    // fall into the change of pages.
    m_next = open + 10;
    int const leaveSub = Key(ENTER);
    m_next = leaveSub + 10;
    int const leaveOthers = Key(ENTER);
    std::map<int, int> othersCursor;
    std::map<int, bool> emergencyLive;
    RecordLines([&](int frame) {
        clSeqTestOtherThread const* const page = LiveScreen<clSeqTestOtherThread>();
        othersCursor[frame - 1] = page != nullptr ? page->Cursor() : -1;
        emergencyLive[frame - 1] = LiveScreen<clSeqTestModeEmergencyThread>() != nullptr;
    });
    stRun const run = RunScreen(&SeqTestOtherThread, leaveOthers + 20);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    // The frame before the ENTER still shows row 6. Four frames later the OTHERS page is gone and
    // the emergency page lives, as the two are run one after the other.
    EXPECT_EQ(6, othersCursor[open - 1]);
    EXPECT_TRUE(emergencyLive[open + 4]);
    EXPECT_EQ(-1, othersCursor[open + 4]);
    EXPECT_EQ(7, othersCursor[leaveSub + 4]) << "a new page on EXIT";
    EXPECT_EQ(7, clSeqTestOtherThread::LastRow());

    // The test switch ends the test mode while the sub-page runs: no OTHERS page follows.
    m_inputs.clear();
    m_next = 2;
    Key(UP);
    Key(ENTER);
    m_next = 14;
    Key(ENTER);
    // ENTER on frame 4 has opened the emergency page when the flag falls on frame 10. The launcher
    // must then return SEQ_ID_LEAVE_TEST and not the 0 that a chosen EXIT gives. Setting the watch
    // directly also drops the recorder of the first half.
    watch = [](int frame) {
        if (frame == 10) app()->m_test_mode = false;
    };
    stRun const left = RunScreen(&SeqTestOtherThread, 60);
    EXPECT_FALSE(left.overran);
    EXPECT_EQ(SEQ_ID_LEAVE_TEST, left.id);
}

// A page chose EMERGENCY MODE SETTING and the test switch ended the test mode; the next page is
// ended from outside before any choice: it chose EXIT, so its launcher opens no emergency page
// (which would run on with nothing left to end it).
TEST_F(OthersPages, APageEndedWithoutAChoiceAfterAnEmergencyChoiceChoseExit) {
    store()->m_param[TM_PCB_ID] = 1;
    Key(UP);
    Key(ENTER);
    watch = [](int frame) {
        if (frame == 10) app()->m_test_mode = false;
    };
    stRun const left = RunScreen(&SeqTestOtherThread, 60);
    ASSERT_EQ(SEQ_ID_LEAVE_TEST, left.id);
    // The second half depends on this leftover: the last choice on record must be the emergency
    // row, or the check for EXIT at the end would show nothing.
    ASSERT_EQ(clSeqTestOtherThread::ROW_EMERGENCY, clSeqTestOtherThread::LastRow());

    app()->m_test_mode = true;
    m_inputs.clear();
    // The old watch would take the test mode flag away again.
    watch = nullptr;
    // Runs the page alone, without the launcher that acts on its choice, and cuts it off after 10
    // frames with no input. The page is thus ended from outside, and LastRow must not still hold
    // the earlier page's choice.
    stRun const ended = RunScreen([] { return RunFlowSequence<clSeqTestOtherThread>("test mode others"); }, 10);
    EXPECT_TRUE(ended.overran);
    EXPECT_EQ(clSeqTestOtherThread::ROW_EXIT, clSeqTestOtherThread::LastRow());
}

TEST_F(OthersPages, TheMainMenusLastRowOpensThePage) {
    store()->m_main_cursor = clSeqTestOtherThread::MAIN_MENU_ROW;
    m_inputs[2].enter = true;
    // Frame 2 opens the page from the menu; frame 12 presses ENTER on EXIT, the row the page opens
    // on.
    m_inputs[12].enter = true;
    bool opened = false;
    // Remembers a sighting in any frame, because the page has to be gone again when the run is
    // over.
    watch = [&](int) { opened = opened || LiveScreen<clSeqTestOtherThread>() != nullptr; };
    RunScreen(&SeqTestMode, 24);
    EXPECT_TRUE(opened);
    EXPECT_EQ(nullptr, LiveScreen<clSeqTestOtherThread>());
}

// ---- CLOCK SETTING ---------------------------------------------------------------------------

struct stClockCase {
    char const* name;
    std::uint64_t start;          // system seconds when the page opens
    int row;                      // the field opened (-1: none)
    std::vector<emKey> steps;
    // Null when no field is opened, which skips the check of the stepped line.
    char const* shownAfter;       // the clock line once stepped
    int year, month, day, hour, minute;  // what the game clock reads after SET
};

TEST_F(OthersPages, ClockSettingStepsWithCarryAndSetStoresTheShownMinute) {
    // The fields are rows 0 YEAR to 4 MINUTE. A step carries into the larger fields: 12:59 and one
    // minute give 13:00, and 1 March 00:00 less one hour gives 28 February 23:00. A month step
    // keeps the day within the new month, so 31 January 2028 becomes 29 February. The year runs
    // from 2010 to 2099 and wraps.
    std::vector<stClockCase> const cases = {
        {"SET without an edit takes the running minute", Seconds(2026, 3, 10, 12, 34, 56), -1, {}, nullptr, 2026, 3, 10,
         12, 34},
        {"DAY on 31 January +1", Seconds(2026, 1, 31, 10, 0, 0), 2, {UP}, "CLOCK\t\t02/01/2026\tSUN 10:00:00", 2026, 2, 1,
         10, 0},
        {"MONTH on 31 January +1", Seconds(2028, 1, 31, 10, 0, 0), 1, {UP}, "CLOCK\t\t02/29/2028\tTUE 10:00:00", 2028, 2,
         29, 10, 0},
        {"MINUTE 59 +1", Seconds(2026, 3, 10, 12, 59, 30), 4, {UP}, "CLOCK\t\t03/10/2026\tTUE 13:00:30", 2026, 3, 10, 13,
         0},
        {"DOWN steps back", Seconds(2026, 3, 1, 0, 0, 0), 3, {DOWN}, "CLOCK\t\t02/28/2026\tSAT 23:00:00", 2026, 2, 28, 23,
         0},
        {"YEAR below 2010 wraps to 2099", Seconds(2010, 6, 15, 8, 0, 0), 0, {DOWN}, "CLOCK\t\t06/15/2099\tMON 08:00:00",
         2099, 6, 15, 8, 0},
    };
    for (stClockCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock as it is without an operator's setting.
        clFileSaveSystem::remove(clTestMode::CLOCK_FILE);
        // The store lives on through all cases, so removing the file is not enough: the offset set
        // by the case before would still shift the clock.
        store()->m_clock_offset.fill(0);
        m_inputs.clear();
        m_lines.clear();
        m_next = 2;
        sm_system_seconds = c.start;
        // The recorder keeps the commands of the earlier cases as well; only those from this index
        // on belong to the case under test.
        std::size_t const commands = recorder.commands().size();
        int stepped = -1;
        if (c.row >= 0) {
            // The page opens on EXIT, row 6, with SET just above it on row 5. For DAY, row 2, this
            // gives four UPs; ENTER opens the field, the steps follow, ENTER closes it, and three
            // DOWNs lead from 2 to 5.
            for (int i = 0; i < clSeqTestModeClockSetThread::ROW_EXIT - c.row; ++i) Key(UP);
            Key(ENTER);
            stepped = Keys(c.steps);
            Key(ENTER);
            for (int i = c.row; i < clSeqTestModeClockSetThread::ROW_SET; ++i) Key(DOWN);
        } else {
            Key(UP);
        }
        int const set = Key(ENTER);
        RecordLines();
        stRun const run = RunScreen(&SeqTestModeClockSetThread, set + 10);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        if (c.shownAfter != nullptr) {
            EXPECT_TRUE(DrawnIn(stepped, c.shownAfter, 430.0f, 130.0f));
        }
        EXPECT_EQ(0, clLocale::m_time_count);
        clDateTime const now = clApplication::GetDate();
        EXPECT_EQ(c.year, now.getYear());
        EXPECT_EQ(c.month, now.getMonth());
        EXPECT_EQ(c.day, now.getDay());
        EXPECT_EQ(c.hour, now.getHour());
        EXPECT_EQ(c.minute, now.getMinute());
        // The seconds shown on the page are dropped: the case that displays 13:00:30 leaves the
        // game clock at 13:00:00.
        EXPECT_EQ(0, now.getSecond()) << "SET starts the minute";
        EXPECT_NE("missing", FileBytes(clTestMode::CLOCK_FILE, CLOCK_BYTES));
        std::vector<std::string> const ran = recorder.commands();
        for (std::size_t i = commands; i < ran.size(); ++i) {
            EXPECT_EQ(std::string::npos, ran[i].find("date")) << ran[i];
            EXPECT_EQ(std::string::npos, ran[i].find("clock")) << ran[i] << ": the system clock is never touched";
        }
    }
}

// The set time is kept as a distance from the system clock, not as a fixed time. Setting 12:35:00
// at 12:34:56 puts the game 4 seconds ahead; 100 seconds later the system reads 12:36:36 and the
// game must read 12:36:40, also from a store that has just been built from the file.
TEST_F(OthersPages, ASetClockRunsOnAndSurvivesANewStore) {
    Keys({UP, UP});  // MINUTE
    Key(ENTER);
    Key(UP);
    Key(ENTER);
    Key(DOWN);
    int const set = Key(ENTER);
    RunScreen(&SeqTestModeClockSetThread, set + 10);
    // 12:35:00 from the system's 12:34:56, then the system clock goes on by 100 seconds.
    sm_system_seconds += 100;
    clTestMode::destroyInstance();
    new clTestMode();
    clDateTime const now = clApplication::GetDate();
    EXPECT_EQ(12, now.getHour());
    EXPECT_EQ(36, now.getMinute());
    EXPECT_EQ(40, now.getSecond());
    EXPECT_EQ(10, now.getDay());
}

TEST_F(OthersPages, ExitLeavesTheClockAndItsFileAloneAndTheShownTimeStaysWhereThePageOpened) {
    Keys({UP, UP, UP, UP, UP, UP});  // YEAR
    int const open = Key(ENTER);
    // A long wait between opening the field and the first step, so that a page which took the time
    // of the step would show another one than expected.
    m_next = open + 40;
    int const step = Key(UP);
    Key(ENTER);
    int const exit = Keys({UP});  // EXIT from YEAR, wrapping
    Key(ENTER);
    std::map<int, std::uint32_t> yearColour;
    RecordLines([&](int frame) {
        // The six UPs end on frame 12 and ENTER follows on 14, so the move on frame 8 falls
        // between the page's opening and the field's. Frame 4 draws 12:34:56 and frame 12 draws
        // 12:35:16, yet the edit starts again from 12:34:56.
        if (frame == 8) sm_system_seconds += 20;  // time goes on before the field is opened
        clSeqTestModeClockSetThread const* const page = LiveScreen<clSeqTestModeClockSetThread>();
        yearColour[frame - 1] = page != nullptr ? page->ValueColour(0) : 0;
    });
    CaptureFrame(step);
    stRun const run = RunScreen(&SeqTestModeClockSetThread, m_next + 10);
    SavePicture(step, "testmode_clock_setting");
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(nsTestMode::GREEN, yearColour[open - 2]) << "the running clock";
    EXPECT_TRUE(DrawnIn(4, "CLOCK\t\t03/10/2026\tTUE 12:34:56", 430.0f, 130.0f));
    EXPECT_TRUE(DrawnIn(open - 2, "CLOCK\t\t03/10/2026\tTUE 12:35:16", 430.0f, 130.0f)) << "the clock runs";
    EXPECT_TRUE(DrawnIn(step, "CLOCK\t\t03/10/2027\tWED 12:34:56", 430.0f, 130.0f))
        << "the time of the page's opening, not of the ENTER, stepped";
    EXPECT_TRUE(DrawnIn(step, "27", 220.0f, 160.0f));
    EXPECT_TRUE(DrawnIn(step, "+ 2000", 270.0f, 160.0f));
    EXPECT_EQ(nsTestMode::RED, yearColour[exit]) << "edited values wait red for SET";
    // Leaving by EXIT writes nothing, so the edited year is lost and the game clock below still
    // follows the system time.
    EXPECT_EQ("missing", FileBytes(clTestMode::CLOCK_FILE, CLOCK_BYTES));
    clDateTime const now = clApplication::GetDate();
    EXPECT_EQ(2026, now.getYear());
    EXPECT_EQ(35, now.getMinute()) << "the system time, 20 seconds on";
    EXPECT_EQ(16, now.getSecond());
}

// The first frame of a press steps at once, and a counter of held frames adds a step at each 31.
// The counter is not cleared on release: 70 held frames give steps at 31 and 62 and leave 8, so
// the next hold needs only 23 frames for its repeat, which is the frame at again + 22.
TEST_F(OthersPages, AHeldSwitchStepsEveryThirtyOneFramesAndAnEarlierHoldCountsOn) {
    Keys({UP, UP});  // MINUTE
    int const open = Key(ENTER);
    int const start = open + 4;
    for (int f = start; f < start + 70; ++f) m_inputs[f].select = -1;  // UP held 70 frames
    int const again = start + 72;
    // 30 frames are one short of a repeat by themselves, so the step to 39 can come only from the
    // frames left over from the first hold.
    for (int f = again; f < again + 30; ++f) m_inputs[f].select = -1;  // released, then held again
    m_next = again + 32;
    Key(ENTER);
    Key(DOWN);
    Key(ENTER);  // SET
    std::map<int, int> minute;
    RecordLines([&](int frame) {
        clSeqTestModeClockSetThread const* const page = LiveScreen<clSeqTestModeClockSetThread>();
        minute[frame - 1] = page != nullptr ? page->Shown().getMinute() : -1;
    });
    RunScreen(&SeqTestModeClockSetThread, m_next + 10);
    EXPECT_EQ(35, minute[start]) << "the press";
    EXPECT_EQ(35, minute[start + 29]);
    EXPECT_EQ(36, minute[start + 30]) << "31 frames held";
    EXPECT_EQ(36, minute[start + 60]);
    EXPECT_EQ(37, minute[start + 61]);
    // 8 held frames of the first hold were left over: the second steps on its press and 22 frames later.
    EXPECT_EQ(38, minute[again]);
    EXPECT_EQ(38, minute[again + 21]);
    EXPECT_EQ(39, minute[again + 22]);
}

// ---- EMERGENCY MODE SETTING ------------------------------------------------------------------

class EmergencyPage : public OthersPages {
public:
    void SetUp() override {
        OthersPages::SetUp();
        new clConfig();
        clConfig::getInstance()->USE_CAMERA_DEVICE = true;
    }
    void TearDown() override {
        // A manager exists only in the tests that called MakeCamera. It goes before the fake
        // camera, so that it can still close the device it works on.
        if (clCameraDeviceManager::getInstance() != nullptr) {
            teSingleton<clCameraDeviceManager>::destroyInstance();
        }
        m_fake.reset();
        clConfig::destroyInstance();
        OthersPages::TearDown();
    }
    // The fake is put in place before the manager is created, so the manager meets it from its
    // first access to the device. A setup can be passed to make the device misbehave.
    void MakeCamera(FakeCamera::stSetup setup = FakeCamera::stSetup{}) {
        m_fake = std::make_unique<FakeCamera>(setup);
        new clCameraDeviceManager();
    }
    static clCameraDeviceManager& Camera() { return *clCameraDeviceManager::getInstance(); }
    std::unique_ptr<FakeCamera> m_fake;
};

// The rows are STEERING POWER, CAMERA POWER and EXIT, with the cursor starting on EXIT. CAMERA
// POWER has two stages: ENTER on MANUAL stores and opens the ON and OFF options, and a second
// ENTER stores the option chosen there. The file is sampled each frame to tell the stages apart.
TEST_F(EmergencyPage, ManualThenOffStoresTheFlagsAtBothEntersAndTwiceOnLeaving) {
    int const row = Key(UP);  // CAMERA POWER
    Key(ENTER);
    int const manual = Key(DOWN);
    int const confirmManual = Key(ENTER);
    int const off = Key(DOWN);
    int const confirmOff = Key(ENTER);
    Key(DOWN);  // EXIT
    Key(ENTER);
    std::map<int, std::string> file;
    RecordLines([&](int frame) { file[frame - 1] = FileBytes(clTestMode::CAMERA_ERROR_FILE, FLAG_BYTES); });
    CaptureFrame(off);
    stRun const run = RunScreen(&SeqTestModeEmergencyThread, m_next + 10);
    SavePicture(off, "testmode_emergency");
    EXPECT_FALSE(run.overran);
    EXPECT_EQ("missing", file[manual]) << "nothing stored while the value changes";
    EXPECT_TRUE(DrawnIn(manual, "MANUAL", 370.0f, 190.0f));
    EXPECT_EQ(Bytes({1, 1, 0}), file[confirmManual]) << "manual on, steering on, auto off";
    EXPECT_TRUE(DrawnIn(confirmManual, "ON", 520.0f, 190.0f));
    EXPECT_TRUE(DrawnIn(confirmManual, "OFF", 520.0f, 220.0f));
    EXPECT_EQ(Bytes({1, 1, 0}), file[off]);
    // Only the manual byte falls. The automatic byte is already 0 from the first ENTER, so the
    // camera is now off in both ways.
    EXPECT_EQ(Bytes({0, 1, 0}), file[confirmOff]);
    EXPECT_TRUE(DrawnIn(confirmOff + 2, "OFF", 520.0f, 220.0f)) << "the options stay until AUTO";
    EXPECT_EQ(Bytes({0, 1, 0}), FileBytes(clTestMode::CAMERA_ERROR_FILE, FLAG_BYTES));
    EXPECT_EQ(0, store()->m_camera_flag);
    EXPECT_EQ(0, store()->m_camera_manual_flag);
    EXPECT_EQ(1, store()->m_steering_power_flag);
    static_cast<void>(row);
}

// Three presses and one ENTER: the switch goes off, on and off again, and what counts is the state
// at the ENTER. The camera bytes around it keep their 1, as this row changes the middle byte
// alone.
TEST_F(EmergencyPage, SteeringPowerOffIsStoredAndPressesToggleIt) {
    Keys({UP, UP});  // STEERING POWER
    Key(ENTER);
    int const off = Key(DOWN);
    int const on = Key(UP);
    int const offAgain = Key(DOWN);
    Key(ENTER);
    Key(UP);  // EXIT
    Key(ENTER);
    std::map<int, bool> steering;
    RecordLines([&](int frame) {
        clSeqTestModeEmergencyThread const* const page = LiveScreen<clSeqTestModeEmergencyThread>();
        steering[frame - 1] = page != nullptr && page->SteeringPower();
    });
    stRun const run = RunScreen(&SeqTestModeEmergencyThread, m_next + 10);
    EXPECT_FALSE(run.overran);
    EXPECT_FALSE(steering[off]);
    EXPECT_TRUE(steering[on]);
    EXPECT_FALSE(steering[offAgain]);
    EXPECT_EQ(Bytes({1, 0, 1}), FileBytes(clTestMode::CAMERA_ERROR_FILE, FLAG_BYTES));
    EXPECT_EQ(0, store()->m_steering_power_flag);
}

TEST_F(EmergencyPage, AutoAfterManualOffRestartsTheCameraBeforeThePageAnswersAgain) {
    MakeCamera();
    // With both flags at 0 the camera counts as manually off, so the field opens on MANUAL and one
    // DOWN reaches AUTO.
    store()->m_camera_flag = 0;
    store()->m_camera_manual_flag = 0;
    Key(UP);  // CAMERA POWER
    Key(ENTER);
    Key(DOWN);  // AUTO
    int const confirm = Key(ENTER);
    // Pressed while the camera is still starting, two frames after the confirmation.
    int const down = Key(DOWN);
    m_next = down + 2;
    std::map<int, bool> pending;
    std::map<int, int> cursor;
    RecordLines([&](int frame) {
        clSeqTestModeEmergencyThread const* const page = LiveScreen<clSeqTestModeEmergencyThread>();
        pending[frame - 1] = page != nullptr && page->CameraStartPending();
        cursor[frame - 1] = page != nullptr ? page->Cursor() : -1;
    });
    stRun const run = RunScreen(&SeqTestModeEmergencyThread, down + 40);
    EXPECT_TRUE(run.overran);
    EXPECT_TRUE(pending[confirm]) << "the start-up runs";
    EXPECT_TRUE(Camera().IsDevice());
    EXPECT_TRUE(m_fake->Streaming()) << "started once it finished";
    std::vector<std::string> const steps = m_fake->Steps();
    // The fake logs the requests it receives. Finding both the device query and the stream start
    // shows that the camera was started anew and not just marked as on.
    EXPECT_NE(steps.end(), std::find(steps.begin(), steps.end(), "QUERYCAP"));
    EXPECT_NE(steps.end(), std::find(steps.begin(), steps.end(), "STREAMON"));
    EXPECT_EQ(Bytes({0, 1, 1}), FileBytes(clTestMode::CAMERA_ERROR_FILE, FLAG_BYTES));
    EXPECT_EQ(0, store()->m_camera_error);
}

TEST_F(EmergencyPage, ACameraThatNeverStartsEndsTheWaitAndIsMarkedInError) {
    FakeCamera::stSetup setup;
    setup.node = false;  // the device node never appears
    MakeCamera(setup);
    store()->m_camera_flag = 0;
    store()->m_camera_manual_flag = 0;
    store()->m_in_test = 1;
    game()->m_scene = 30;  // the test mode, as the main menu publishes it
    Key(UP);  // CAMERA POWER
    Key(ENTER);
    int const confirm = Key(ENTER);  // MANUAL stays: the options
    int const on = Key(UP);          // ON
    int const confirmOn = Key(ENTER);
    m_next = confirmOn + 2;
    int answered = -1;
    RecordLines([&](int frame) {
        clSeqTestModeEmergencyThread const* const page = LiveScreen<clSeqTestModeEmergencyThread>();
        // Keeps the first frame after the confirmation in which the page no longer waits. Frames
        // up to the confirmation are left out, because there the start is not pending either and
        // would be taken for the end of the wait.
        if (answered < 0 && frame > confirmOn + 1 && page != nullptr && !page->CameraStartPending()) answered = frame - 1;
    });
    int const limit = clSeqTestModeEmergencyThread::INIT_WAIT_FRAMES;
    // The 70 frames beyond the wait leave room for the warning line to be drawn after the page has
    // given up.
    stRun const run = RunScreen(&SeqTestModeEmergencyThread, confirmOn + limit + 70);
    EXPECT_TRUE(run.overran);
    ASSERT_GT(answered, 0) << "the wait ended";
    EXPECT_LE(answered, confirmOn + limit + 2);
    EXPECT_EQ(1, store()->m_camera_error);
    EXPECT_TRUE(Camera().IsError());
    bool warned = false;
    for (auto const& frame : m_lines) {
        for (stLine const& line : frame.second) {
            // Lines up to the end of the wait do not count: the warning has to follow from the
            // failed start.
            warned = warned || (frame.first > answered && line.text == "STOP CAMERA");
        }
    }
    EXPECT_TRUE(warned) << "the warning line names the camera";
    EXPECT_EQ(1, store()->m_camera_manual_flag);
    EXPECT_FALSE(m_fake->Streaming());
    static_cast<void>(confirm);
    static_cast<void>(on);
}

// The top bit of this output byte is the wheel board's power. The emulated board asks here, so it
// has power just when the game's own code switches it on.
bool WheelPowerRequested() {
    return (q7jvio[1].gout[0] & 0x80) != 0;
}

// The emulated wheel board on a pseudo-terminal, powered through the I/O board's output as on the
// cabinet, reporting a board error.
class EmergencyWheel : public EmergencyPage {
public:
    void SetUp() override {
        EmergencyPage::SetUp();
        m_step = clKickback::sm_step_ns;
        // The step time is static and would outlast the test, so the old value is kept for
        // TearDown.
        clKickback::sm_step_ns = 0;
        m_line = std::make_unique<clWheelBoardPty>();
        ASSERT_TRUE(m_line->isOpen());
        // The path has to be in the environment before clKickback is created, so that the wheel
        // talks to the pseudo-terminal and not to a real port.
        setenv("GAME_SERIAL_PORT1", m_line->slavePath().c_str(), 1);
        m_line->setPowerSource(&WheelPowerRequested);
        q7jvio[1].gout[0] = 0;
        clKickback::create();
        clKickback* const wheel = clKickback::getInstance();
        wheel->onPower();
        // At most 20 ticks: a board that does not become ready fails the assertion below and does
        // not hang the test.
        for (int i = 0; i < 20 && wheel->getStatus() != clKickback::STATUS_READY; ++i) Tick();
        ASSERT_EQ(clKickback::STATUS_READY, wheel->getStatus());
        m_line->board().raiseError("E11");
        // The error travels over the serial line, so a few exchanges are needed before the wheel
        // can report it.
        Tick(3);
        ASSERT_STREQ("E11", wheel->getErrorString());
    }
    void TearDown() override {
        // The wheel goes first, while the line it uses still exists; the line and the output byte
        // are cleared after it.
        clKickback::destroy();
        clKickback::sm_step_ns = m_step;
        unsetenv("GAME_SERIAL_PORT1");
        m_line.reset();
        q7jvio[1].gout[0] = 0;
        EmergencyPage::TearDown();
    }
    // Plays both ends of the line in turn: the wheel's exec, then the emulated board's service.
    // Both run on this thread, so an answer arrives only if service is called between two execs.
    // The larger argument is passed while the wheel is waiting for an answer.
    void Tick(int count = 1) {
        clKickback* const wheel = clKickback::getInstance();
        for (int i = 0; i < count; ++i) {
            wheel->exec();
            m_line->service(wheel->isWaitingForAnswer() ? 200 : 1);
        }
    }
    std::unique_ptr<clWheelBoardPty> m_line;
    long m_step = 0;
};

TEST_F(EmergencyWheel, SteeringPowerDecidesAtOnceWhetherAWheelBoardErrorRaisesTheErrorScreen) {
    struct stCase {
        bool storedOn;
        bool raises;  // after the confirmation
    };
    // One DOWN turns the stored state over, so each case ends on the opposite of where it starts:
    // from 1 to 0 no error screen may come, from 0 to 1 it must.
    for (stCase const c : {stCase{true, false}, stCase{false, true}}) {
        SCOPED_TRACE(c.storedOn ? "ON turned OFF" : "OFF turned ON");
        store()->m_steering_power_flag = c.storedOn ? 1 : 0;
        // Both cases share one error screen object, so a screen left showing would spoil the next
        // case.
        clDrawError::getInstance()->m_show = false;
        m_inputs.clear();
        m_next = 2;
        Keys({UP, UP});  // STEERING POWER
        Key(ENTER);
        Key(DOWN);
        Key(ENTER);
        Key(UP);  // EXIT
        Key(ENTER);
        stRun const run = RunScreen(&SeqTestModeEmergencyThread, m_next + 10);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(c.raises ? 1 : 0, store()->m_steering_power_flag);
        // The frame loop's device watch of the following frames (called here: a raised error
        // screen takes the turns from every fiber, the harness's own too).
        game()->m_scene = 0;
        // Lifted for the direct calls of ShowError and set again after them, so that the next
        // case's run starts under the same condition.
        app()->m_watch_block = false;
        std::vector<int> errorFrames;
        std::vector<bool> shown;
        for (int frame = 0; frame < 60; ++frame) {
            app()->ShowError();
            errorFrames.push_back(app()->m_error_frames);
            shown.push_back(clDrawError::getInstance()->m_show);
        }
        app()->m_watch_block = true;
        if (c.raises) {
            EXPECT_TRUE(shown[0]) << "the wheel's error screen";
            // The counter rises by one with each call: index 48 is the 49th call and reads 49.
            // Sixty calls carry the loop past the 50th.
            EXPECT_EQ(49, errorFrames[48]);
            EXPECT_EQ(50, errorFrames[49]) << "the 50th frame takes the game off the link";
        } else {
            // All 60 frames are compared, so even an error screen that showed for a single frame
            // would be noticed.
            EXPECT_EQ(std::vector<bool>(60, false), shown) << "no error screen";
            EXPECT_EQ(std::vector<int>(60, 0), errorFrames);
        }
    }
}

}  // namespace
