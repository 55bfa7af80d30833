// The three BOOKKEEPING pages through their cycle under the real frame loop, the operator's
// switches scripted frame by frame: the values and their caps as drawn, the way between the pages,
// the export combination on EXIT, and a picture of each page.
#include "seq/ScreenHarness.h"

#include "common/clLocale.h"
#include "testmode/TestModeBookKeeping.h"
#include "testmode/TestModeFont.h"
#include "testmode/clSeqTestModeBookKeeping1Thread.h"
#include "testmode/clSeqTestModeBookKeeping2Thread.h"
#include "testmode/clSeqTestModeBookKeeping3Thread.h"
#include "testmode/clSeqTestModeDataClearThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A mask for joyButtons: bit 3, value 8.
constexpr unsigned NITROUS = 1u << 3;

// 7 March 2011, 14:05:00: the power-on time does not move while a page is shown.
std::uint64_t FixedClock() {
    // Seconds since 1970 in UTC: 15040 whole days and 50700 seconds, which is 14:05:00.
    return 1299506700u;
}

// Runs the pages with switches planned ahead. Key fills m_inputs by frame number, Run starts the
// frame loop, script hands each frame its switches, and watch stores what was drawn and which page
// lived. The tests look into those maps after the run, so all keys must be set before it.
class BookKeepingPages : public ScreenHarness {
public:
    void SetUp() override {
        // Set before the harness starts and put back after it has shut down, so the harness never
        // runs on the real clock.
        m_previous = clLocale::SetSystemSecondsSource(&FixedClock);
        ScreenHarness::SetUp();
        m_inputs.clear();
        m_next = 2;
        m_lines.clear();
        // A frame without an entry gets a default input. find is used because operator[] would add
        // an entry for each frame asked about.
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        // The lines drawn in frame f are read in the driver's turn of frame f + 1.
        watch = [this](int frame) {
            // Stored under the frame that drew them, then cleared; otherwise the next frame's
            // entry would hold these lines as well.
            m_lines[frame - 1] = nsTestMode::DrawnLines();
            nsTestMode::DrawnLines().clear();
            m_page[frame - 1] = LivePage();
        };
        // Drops lines left by an earlier test, which would be counted to the first frame.
        nsTestMode::DrawnLines().clear();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clLocale::SetSystemSecondsSource(m_previous);
    }
    static clTestMode& store() { return *clTestMode::getInstance(); }
    static int LivePage() {
        if (LiveScreen<clSeqTestModeBookKeeping1Thread>() != nullptr) return 1;
        if (LiveScreen<clSeqTestModeBookKeeping2Thread>() != nullptr) return 2;
        if (LiveScreen<clSeqTestModeBookKeeping3Thread>() != nullptr) return 3;
        return 0;
    }
    // Plans one frame of input and returns its number. The first call after SetUp uses frame 2,
    // the next 7, then 12; the frames between have no switches on, so each press is a new one.
    int Key(int select, bool enter, unsigned buttons = 0, bool service = false) {
        int const frame = m_next;
        m_inputs[frame].select = select;
        m_inputs[frame].enter = enter;
        m_inputs[frame].joyButtons = buttons;
        m_inputs[frame].service = service;
        // A page that ends leaves a frame or two before the next one reads the switches.
        m_next += 5;
        return frame;
    }
    // m_next already lies five frames behind the last key, and extra adds to that: one key at
    // frame 2 gives a limit of 13. A screen still running then is reported as overran.
    stRun Run(int extra = 6) { return RunScreen(&SeqBookKeepingRun, m_next + extra); }
    // The text drawn at (x, y) in frame f; empty when none.
    std::string TextAt(int frame, float x, float y) const {
        auto const found = m_lines.find(frame);
        if (found == m_lines.end()) return std::string();
        // Comparing floats exactly works because the tests name the position with the same table
        // values and offsets; a layout change shows up as an empty text.
        for (nsTestMode::stDrawnLine const& line : found->second) {
            if (line.pos.x == x && line.pos.y == y) return line.text;
        }
        return std::string();
    }
    // Values are drawn on the line of their row's label, dx to the right of it, so moving a row in
    // the table moves the expected place too.
    template <std::size_t N>
    std::string ValueOf(int frame, nsTestMode::MenuTable<N> const& table, int row, float dx) const {
        return TextAt(frame, table[static_cast<std::size_t>(row)].x + dx, table[static_cast<std::size_t>(row)].y);
    }

    std::map<int, stScreenInput> m_inputs;
    std::map<int, std::vector<nsTestMode::stDrawnLine>> m_lines;
    // operator[] gives 0 for a frame without an entry, the same as for a frame in which no page
    // lives.
    std::map<int, int> m_page;
    int m_next = 2;
    clLocale::tfSystemSeconds m_previous = nullptr;
};

TEST_F(BookKeepingPages, PageOneCapsCountsAndHoursAndTakesItsSharesFromTheCappedCounts) {
    struct stCase {
        char const* name;
        std::uint64_t power;
        int plays;
        int single;
        std::uint32_t playTime;
        std::vector<std::string> shown;  // rows 0, 1, 2, 3, 5, SINGLE count, SINGLE share
    };
    // First case: the hours stop at 9999 while 17:03 stays, and 2 of 10000 hours is 0.02%, shown
    // as 0.0%. The single share is the capped 999999 over the uncapped 1234567, 80.99%, cut to
    // 80%. Without plays the share of 2 is 200%, as if divided by 1. Third case: 28800 seconds are
    // 8 of 100 hours, and over 48 plays 600 seconds each.
    std::vector<stCase> const cases = {
        {"10000 hours on, 1234567 plays", 10000ull * 3600u + 17u * 60u + 3u, 1234567, 1234567, 7200,
         {"9999:17:03", "0002:00:00", "0.0%", "999999", "00:00:00", "999999", "80%"}},
        {"no plays", 3600, 0, 2, 0, {"0001:00:00", "0000:00:00", "0.0%", "0", "00:00:00", "2", "200%"}},
        {"48 plays of 10 minutes", 100u * 3600u, 48, 12, 48u * 600u,
         {"0100:00:00", "0008:00:00", "8.0%", "48", "00:10:00", "12", "25%"}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        store().SetU64(TM_POWER_ON_BASE, 0);
        store().SetU64(TM_POWER_ON_TIME, c.power);
        store().SetU64(TM_POWER_ON_BASE, c.power);
        // The stamp equals the held clock, so no running time is added to the base and the page
        // shows exactly c.power.
        store().m_power_stamp = clApplication::GetDate();
        store().SetU64(TM_TOTAL_PLAY_TIME, c.playTime);
        store().m_param[TM_PLAY_COUNT] = c.plays;
        store().m_param[TM_SINGLE_COUNT] = c.single;
        m_inputs.clear();
        // The key that leaves comes at frame 6, so frame 3, read below, still belongs to the page.
        m_next = 6;
        Key(0, true);
        stRun const run = Run();
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        int const f = 3;
        EXPECT_EQ("BOOKKEEPING (1/3)", TextAt(f, static_cast<float>(SCREEN_W / 2), 40.0f));
        std::vector<std::string> const shown = {ValueOf(f, BKMenu, 0, 400.0f), ValueOf(f, BKMenu, 1, 400.0f),
                                                ValueOf(f, BKMenu, 2, 400.0f), ValueOf(f, BKMenu, 3, 400.0f),
                                                ValueOf(f, BKMenu, 5, 400.0f), ValueOf(f, BKMenu, 9, 200.0f),
                                                ValueOf(f, BKMenu, 9, 300.0f)};
        EXPECT_EQ(c.shown, shown);
    }
}

TEST_F(BookKeepingPages, NextPageGoesOneTwoThreeAndBackToOneAndExitLeavesTheCycle) {
    // The keys fall on frames 2, 7, 12 and so on up to 37. Adding 2 and later taking 1 away looks
    // at frame 3, after the cursor moved and before ENTER at 7.
    int const toPage2 = Key(-1, false) + 2;
    Key(0, true);
    // Here +1 leads to the next page, while the test of the values gets there from page 2 with -1:
    // the cursor reaches that row both ways.
    int const onPage2 = Key(+1, false);
    Key(0, true);
    int const onPage3 = Key(-1, false);
    Key(0, true);
    int const backOn1 = Key(0, false);
    Key(0, true);  // the first page opens on EXIT again
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(1, m_page[toPage2 - 1]);
    EXPECT_EQ(2, m_page[onPage2]);
    EXPECT_EQ(3, m_page[onPage3]);
    EXPECT_EQ(1, m_page[backOn1]);
    EXPECT_EQ(0, store().m_bk_exit);
    EXPECT_EQ(0, store().m_bk_next_page);
}

// The commands of the stick and its clean-up, without those of the link's start-up.
std::vector<std::string> UsbCommandsOf(std::vector<std::string> const& all) {
    // Keeps the order of the commands, which the export test compares as a whole.
    std::vector<std::string> usb;
    for (std::string const& command : all) {
        if (command.find("usb_csv") != std::string::npos) usb.push_back(command);
    }
    return usb;
}

TEST_F(BookKeepingPages, EnterOnExitLeavesUnlessNitrousAndServiceAreBothHeldThenItExports) {
    // Both held: the export runs (the recorder attaches no stick), the page stays and says so.
    int const both = Key(0, true, NITROUS, true);
    // The frame before gets both switches too, without ENTER, so they are already held when ENTER
    // arrives.
    m_inputs[both - 1].joyButtons = NITROUS;
    m_inputs[both - 1].service = true;
    // Ten frames later the page must still live and show the message; the key that leaves follows
    // at frame 22.
    int const shown = both + 10;
    m_next = both + 20;  // the message is still up
    Key(0, true, NITROUS, false);  // only NITROUS: leaves
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(1, m_page[shown]);
    EXPECT_EQ("It Failed.", ValueOf(shown, BKMenu, clSeqTestModeBookKeeping1Thread::ROW_EXIT, 400.0f));
    std::string const mount = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 ";
    // Both save directories are tried in turn, each mount followed by its umount, and the CSV
    // files are removed last. The comparison is exact, down to the newline that ends the last
    // command.
    EXPECT_EQ((std::vector<std::string>{mount + "save0/usb_csv/", "sudo umount save0/usb_csv/", mount + "save1/usb_csv/",
                                        "sudo umount save1/usb_csv/", "sudo rm -f ./save0/usb_csv/*.csv\n"}),
              UsbCommandsOf(recorder.commands()));
    EXPECT_EQ(0, m_page[m_next]) << "NITROUS alone leaves the pages";
}

TEST_F(BookKeepingPages, EachPageShowsItsValuesAtTheirPlaces) {
    // The numbers are chosen to give a different share per divisor: 10 pin plays of 40 are 25%, 5
    // of those 10 are 50%, and 6 of the 30 plays without pin are 20%. GT-R and LONDON are taken
    // over all 40 plays, 25% and 75%.
    store().m_param[TM_PLAY_COUNT] = 40;
    store().m_param[TM_PIN_PLAY_COUNT] = 10;
    store().m_param[TM_PICTURE_PIN_USE] = 5;
    store().m_param[TM_PICTURE_PIN_UNUSE] = 6;
    store().m_param[TM_CAR_GTR] = 10;
    store().m_param[TM_COURSE_LONDON] = 30;
    int const page1 = Key(-1, false) + 1;
    Key(0, true);
    int const page2 = Key(-1, false) + 1;
    Key(0, true);
    int const page3 = Key(-1, false) + 1;
    Key(0, true);
    Key(0, true);
    // The frames to capture are named before the run; the pictures can be saved only after it.
    for (int const f : {page1, page2, page3}) CaptureFrame(f);
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    SavePicture(page1, "bookkeeping_1");
    SavePicture(page2, "bookkeeping_2");
    SavePicture(page3, "bookkeeping_3");
    EXPECT_EQ("40", ValueOf(page1, BKMenu, 3, 400.0f));
    EXPECT_EQ("25%", ValueOf(page2, BKMenu2, 1, 300.0f));
    EXPECT_EQ("50%", ValueOf(page2, BKMenu2, 6, 400.0f));
    EXPECT_EQ("20%", ValueOf(page2, BKMenu2, 7, 400.0f));
    EXPECT_EQ("NY    0/200", ValueOf(page2, BKMenu2, 4, 300.0f));
    EXPECT_EQ("25%", ValueOf(page3, BKMenu3, 6, 300.0f)) << "GT-R";
    EXPECT_EQ("75%", ValueOf(page3, BKMenu3, 16, 300.0f)) << "LONDON";
    // Where a value is drawn, the picture is lit; beside a heading row nothing is.
    struct stSpot {
        int frame;
        stTestModeMenuItem item;
        float dx;
        bool lit;
    };
    // Each lit spot has a dark one beside a heading on the same page, so a picture that is bright
    // or black all over fails.
    std::vector<stSpot> const spots = {
        {page1, BKMenu[3], 400.0f, true},   {page1, BKMenu[8], 400.0f, false}, {page2, BKMenu2[6], 400.0f, true},
        {page2, BKMenu2[5], 500.0f, false}, {page3, BKMenu3[16], 300.0f, true}, {page3, BKMenu3[0], 300.0f, false},
    };
    for (stSpot const& s : spots) {
        int const x = static_cast<int>(s.item.x + s.dx);
        int const y = static_cast<int>(s.item.y);
        // Looks at a field 40 wide and 16 high around the row's line; one lit sample is enough.
        EXPECT_EQ(s.lit, LitSamples(s.frame, x, y - 8, x + 40, y + 8) > 0) << s.item.label;
    }
}

}  // namespace

namespace {

TEST_F(BookKeepingPages, TheMainMenuOpensTheBookkeepingPagesAndDataClearAndComesBackAfterThem) {
    struct stCase {
        int row;
        std::function<bool()> pageLives;
    };
    std::vector<stCase> const cases = {
        {clSeqTestModeThread::ROW_BOOKKEEPING, [] { return LivePage() == 1; }},
        {clSeqTestModeThread::ROW_DATA_CLEAR, [] { return LiveScreen<clSeqTestModeDataClearThread>() != nullptr; }},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.row);
        // The menu opens with its cursor on the row under test, so one ENTER is all it needs.
        store().m_main_cursor = c.row;
        m_inputs.clear();
        m_next = 4;
        // Key returns 4, so open is 12 and back is 24: eight frames give the screens time to
        // change over. The second ENTER at 16 lies between the two.
        int const open = Key(0, true) + 8;
        m_next = open + 4;
        int const back = Key(0, true) + 8;  // both pages open on EXIT
        std::map<int, bool> page;
        std::map<int, bool> menu;
        // Takes the place of the fixture's watch, so m_lines and m_page stay empty here. It holds
        // the local maps by reference, and each round sets a new one before its run.
        watch = [&](int frame) {
            page[frame - 1] = c.pageLives();
            menu[frame - 1] = LiveScreen<clSeqTestModeThread>() != nullptr;
        };
        stRun const run = RunScreen(&SeqTestMode, back + 6);
        // Here the overrun is the expected end, unlike in the other tests: nothing in the script
        // closes the menu.
        EXPECT_TRUE(run.overran) << "the menu stays until the test switch is used";
        EXPECT_TRUE(page[open]);
        EXPECT_FALSE(menu[open]);
        EXPECT_FALSE(page[back]);
        EXPECT_TRUE(menu[back]);
    }
}

}  // namespace
