// The Quiber debug menus and the ghost-store test pages through their launchers, buttons pressed
// frame by frame, over the harness's fresh save trees and ghost store.
#include "QuiberPageHarness.h"

#include "common/clLocale.h"
#include "debug/quiber/QuiberMenu.h"
#include "debug/quiber/seq_debug_quiber.h"
#include "debug/quiber/testGhost.h"
#include "debug/quiber/testGhostCreate.h"
#include "debug/quiber/testGhostCreatePinPlayer.h"
#include "debug/quiber/testGhostDelete.h"
#include "debug/quiber/testGhostDeleteUnuse.h"
#include "debug/quiber/testGhostSearch.h"
#include "debug/quiber/testGhostSearchPages.h"
#include "debug/quiber/testNet.h"
#include "debug/quiber/testSoundBgm.h"
#include "debug/quiber/testSoundBgmLoop.h"
#include "debug/quiber/testSoundBgmLoopFiber.h"
#include "debug/quiber/testSoundEngine.h"
#include "debug/quiber/testSoundEnv.h"
#include "debug/quiber/testSoundListener.h"
#include "debug/quiber/testSoundLoop.h"
#include "debug/quiber/testSoundMixerTest.h"
#include "debug/quiber/testSoundOneshot.h"
#include "debug/quiber/testSoundOther.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace nsQuiberTest;
using nsQuiber::tLauncher;

// Drives the Quiber menus and ghost pages by planned key presses, then checks launchers, drawn
// texts, page state and save files. The helpers return the next free frame, so a test chains them
// into one timeline before RunScreen plays it. Menu tests replace the launched pages by a
// recording hook, while the search and delete fixtures derived from this one first fill the ghost
// store. Page state has to be read in watch while the page lives; drawn texts and files are read
// after the run.
class QuiberMenus : public QuiberPages {
protected:
    // The base sets up the harness first; text keeping is switched on last, over an emptied list.
    void SetUp() override {
        QuiberPages::SetUp();
        nsQuiber::DrawnTexts().clear();
        nsQuiber::sm_keep_texts = true;
    }
    void TearDown() override {
        nsQuiber::sm_keep_texts = false;
        nsQuiber::DrawnTexts().clear();
        // The hook is static and its lambda holds this fixture, so it has to be dropped before the
        // fixture is gone.
        nsQuiber::sm_launch_hook = nullptr;
        QuiberPages::TearDown();
    }
    static clGhostManager* store() { return clGhostManager::getInstance(); }

    // Decides row `row` of a fresh menu page from `frame`; returns the frame of the next page.
    int Choose(int frame, int row) {
        // Each tap takes two frames. Row 3 from frame 2 means downs in 2, 4 and 6, decide in 8,
        // and 12 as the returned frame, which leaves the fresh page time to appear.
        int const f = Tap(frame, KEY_DOWN, row);
        Press(f, KEY_O);
        return f + 4;
    }
    // Keys a 12-digit PIN into the creation page's editor from row PIN; returns the next free frame.
    int KeyPin(int frame, std::string const& digits) {
        // From frame 2, decide falls in 2 and the first digit key in 6.
        int f = Tap(frame, KEY_O) + 2;  // opens the editor; its first frame only yields
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // Digit 0 therefore takes one up and digit 3 takes four.
            f = Tap(f, KEY_UP, digits[i] - '0' + 1);  // an unset digit becomes 0 with the first up
            // The cursor moves right between digits but not after the last one: 11 moves for 12
            // digits.
            if (i + 1 < digits.size()) f = Tap(f, KEY_RIGHT);
        }
        // This decide closes the editor; the two extra frames let the page take keys again before
        // the caller's next press.
        return Tap(f, KEY_O) + 2;
    }
    // Hides the harness version that also compares the font. Positions are compared exactly, so
    // callers have to build them with the same row arithmetic as the page.
    static bool Drawn(std::string const& text, float x, float y) {
        for (auto const& t : nsQuiber::DrawnTexts()) {
            if (t.text == text && t.x == x && t.y == y) return true;
        }
        return false;
    }
    // Texts come back in drawing order, with one copy for each frame drawn since the list was last
    // emptied.
    static std::vector<std::string> DrawnAtX(float x) {
        std::vector<std::string> out;
        for (auto const& t : nsQuiber::DrawnTexts()) {
            if (t.x == x) out.push_back(t.text);
        }
        return out;
    }
    // Keeps only the texts of the last frame drawn before `frame`.
    void KeepTextsOf(int frame) {
        // The earlier watch is captured and still called. A test that sets watch after this call
        // has to do the same, or the clearing is lost.
        watch = [this, old = watch, frame](int f) {
            old(f);
            // The last clearing is in frame - 1. Texts drawn from then on stay, including those of
            // later frames, so the run should end soon after.
            if (f < frame) nsQuiber::DrawnTexts().clear();
        };
    }
    // Puts a recorder in place of the launched pages. It returns 0, with which the menu carries on
    // and shows a fresh page. The list is emptied here so that one test can call this for several
    // cases.
    void RecordLaunches() {
        m_launched.clear();
        nsQuiber::sm_launch_hook = [this](tLauncher launcher) {
            m_launched.push_back(launcher);
            return 0;
        };
    }
    // Paths are relative to the working directory, and a folder of that name does not count as a
    // file.
    static bool SaveFileInBothTrees(std::string const& path) {
        return fs::is_regular_file("save0/" + path) && fs::is_regular_file("save1/" + path);
    }

    std::vector<tLauncher> m_launched;
};

// ---- Menus ----

TEST_F(QuiberMenus, UpOnTheFirstRowGoesToTheExitRowWhereDecideEndsEachMenuWithZero) {
    // Up from row 0 must wrap to the last row, so exit_row is also the number of rows before the
    // exit.
    struct stCase {
        char const* name;
        int (*launcher)();
        int exit_row;
    };
    stCase const cases[] = {
        {"top", [] { return SeqDebugQuiber(); }, 12},
        {"ghost", [] { return SeqDebugQuiberGhost(0); }, 4},
        {"create", [] { return SeqDebugQuiberGhostCreate(0); }, 3},
        {"search", [] { return SeqDebugQuiberGhostSearch(0); }, 4},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        RecordLaunches();
        // Presses outlive a run, so those of the previous case would otherwise be played again.
        ClearPresses();
        Press(2, KEY_UP);
        Press(4, KEY_O);
        int cursorAfterUp = -1;
        watch = [&](int frame) {
            // The four menus are different types, so the live page is found by casting each live
            // slot's object to their shared list-page base.
            for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
                stFiberSlot& slot = fibers().Slot(i);
                auto* const page = slot.isAlive() ? dynamic_cast<clQuiberListPage*>(slot.object) : nullptr;
                // Up is pressed in frame 2; by frame 4 the cursor has moved, and the decide of
                // that frame has not yet ended the page.
                if (page != nullptr && frame == 4) cursorAfterUp = page->cursor();
            }
        };
        stRun const run = RunScreen(c.launcher, 60);
        ASSERT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        EXPECT_EQ(c.exit_row, cursorAfterUp);
        EXPECT_TRUE(m_launched.empty());
    }
}

TEST_F(QuiberMenus, EveryRowStartsWhatItsIdNamesOnceAndAFreshPageComesBackAfterIt) {
    struct stCase {
        char const* name;
        int (*launcher)();
        // The number of entries is also the index of the exit row, so rows that start nothing need
        // their null here.
        std::vector<tLauncher> rows;  // what rows 0.. start, in row order; null: nothing
    };
    stCase const cases[] = {
        {"top",
         [] { return SeqQuiberMenuSelect(); },
         {&SeqDebugQuiberSoundBgm, &SeqDebugQuiberSoundOneshot, &SeqDebugQuiberSoundEngine,
          &SeqDebugQuiberSoundLoop, &SeqDebugQuiberSoundOther, &SeqDebugQuiberSoundEnv, &SeqDebugQuiberSoundListener,
          &SeqDebugQuiberNet, &SeqDebugQuiberGhost, &SeqDebugQuiberSoundBgmLoop, &SeqDebugQuiberSoundBgmLoopFiber,
          &SeqDebugQuiberSoundMixerTest}},
        {"ghost",
         [] { return SeqDebugQuiberGhostMenuSelect(); },
         {&SeqDebugQuiberGhostCreate, &SeqDebugQuiberGhostDelete, &SeqDebugQuiberGhostDeleteUnuse,
          &SeqDebugQuiberGhostSearch}},
        {"create", [] { return SeqDebugQuiberGhostCreateSelect(); }, {&SeqDebugQuiberGhostCreatePinPlayer, nullptr, nullptr}},
        {"search",
         [] { return SeqDebugQuiberGhostSearchSelect(); },
         {&SeqDebugQuiberGhostSearchPinPlayer, &SeqDebugQuiberGhostSearchNonPinPlayer,
          &SeqDebugQuiberGhostSearchDefault, &SeqDebugQuiberGhostSearchLast}},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        RecordLaunches();
        ClearPresses();
        // The top menu is the longest walk: rows 0 to 12 take 2 * 78 + 13 * 4 = 208 frames, well
        // inside the budget of 800.
        int f = 2;
        int const rows = static_cast<int>(c.rows.size());
        // Each Choose counts its downs from row 0. A menu that kept its old cursor would start the
        // wrong launchers from the second choice on.
        for (int row = 0; row < rows; ++row) f = Choose(f, row);
        Choose(f, rows);  // the exit row
        stRun const run = RunScreen(c.launcher, 800);
        ASSERT_FALSE(run.overran) << "the exit row ends the menu";
        EXPECT_EQ(0, run.id);
        std::vector<tLauncher> expected;
        for (tLauncher const l : c.rows) {
            // A null row launches nothing, so it must leave no trace in the recorded list.
            if (l != nullptr) expected.push_back(l);
        }
        EXPECT_EQ(expected, m_launched) << "each row's launcher once, in row order; a fresh page (cursor "
                                           "on row 0) after each";
    }
    // Row 7 has the id 0 and still has to start its page, as the recorded list above shows; the id
    // alone does not mark a row as empty.
    EXPECT_EQ(0, clSeqDebugQuiberThread::DebugQuiberTestList[7].id) << "\"net\" carries id 0";
    EXPECT_STREQ("net", clSeqDebugQuiberThread::DebugQuiberTestList[7].label);
}

TEST_F(QuiberMenus, NonPinPlayerAndDefaultInTheCreationMenuShowTheMenuAgainAtOnce) {
    RecordLaunches();
    Press(2, KEY_DOWN);
    Press(4, KEY_O);  // NON PIN PLAYER
    std::vector<int> pageFrames;
    clDebugGhostCreateMenu const* last = nullptr;
    watch = [&](int frame) {
        clDebugGhostCreateMenu const* const page = LiveScreen<clDebugGhostCreateMenu>();
        // The cursor stood on row 1 when decide was pressed, so a live page with cursor 0 after
        // frame 4 has to be the fresh one.
        if (page != nullptr && page->cursor() == 0 && last != nullptr && frame > 4 && pageFrames.empty()) {
            pageFrames.push_back(frame);
        }
        last = page;
    };
    // These downs count from row 0 of the fresh page: two of them reach DEFAULT. If the page came
    // later than frame 8, the first would be lost and another row chosen.
    Press(8, KEY_DOWN);
    Press(10, KEY_DOWN);
    Press(12, KEY_O);  // DEFAULT
    Press(16, KEY_UP);
    Press(18, KEY_O);  // EXIT
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostCreate(0); }, 60);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    EXPECT_TRUE(m_launched.empty());
    ASSERT_FALSE(pageFrames.empty());
    // Frame 8 is the limit because the next key is pressed there.
    EXPECT_LE(pageFrames[0], 8) << "the fresh page is there in the frames right after the decide";
}

TEST_F(QuiberMenus, TheTestSwitchInsideASoundTestPageLeavesEveryMenuWithFive) {
    app()->m_watch_block = false;
    // Four downs from frame 2 put decide in frame 10 and return 14, so the switch is pressed in
    // frame 24.
    int f = Choose(2, 4);  // sound_other
    int const testFrame = f + 10;
    // The harness script is copied before it is replaced, so the planned keys still arrive and the
    // new script sets the test switch alone.
    auto const keys = script;
    script = [keys, testFrame](int frame) {
        stScreenInput in = keys(frame);
        in.test = frame == testFrame;
        return in;
    };
    bool pageLived = false;
    watch = [&](int frame) {
        // Proves that the sound page was running two frames before the switch, so the result
        // really came up from inside it.
        if (frame == testFrame - 2) pageLived = LiveScreen<clDebugSoundOtherThread>() != nullptr;
    };
    stRun const run = RunScreen([] { return SeqDebugQuiber(); }, 200);
    ASSERT_FALSE(run.overran);
    EXPECT_TRUE(pageLived);
    // The page's 5 has to pass through the menu as its own result; a menu that went on with a
    // fresh page would overrun.
    EXPECT_EQ(5, run.id);
}

TEST_F(QuiberMenus, TheTopMenuShowsItsThirteenLabelsAndTheCursor) {
    Press(2, KEY_DOWN);
    Press(4, KEY_DOWN);
    CaptureFrame(8);
    KeepTextsOf(8);
    // The walk to the exit starts after the captured frame, so the picture and the kept texts show
    // the cursor on row 2.
    Tap(10, KEY_UP, 3);  // row 2 -> 1 -> 0 -> exit
    Press(16, KEY_O);
    stRun const run = RunScreen([] { return SeqDebugQuiber(); }, 60);
    ASSERT_FALSE(run.overran);
    SavePicture(8, "quiber_top_menu");
    char const* const labels[] = {"sound_bgm", "sound_oneshot", "sound_engine", "sound_loop", "sound_other",
                                  "sound_env", "sound_listener", "net", "ghost", "bgm_loop", "bgm_loop_fiber",
                                  "mixer_test", "exit"};
    // Rows are 18 apart: row 2 is at 100 + 36 = 136, where the cursor text is expected too.
    for (int r = 0; r < 13; ++r) {
        EXPECT_TRUE(Drawn(labels[r], 100.0f, 100.0f + 18.0f * static_cast<float>(r))) << labels[r];
    }
    EXPECT_TRUE(Drawn("Debug QUIBER", 30.0f, 30.0f));
    EXPECT_TRUE(Drawn("->", 70.0f, 136.0f)) << "the cursor on row 2";
    // What a person sees: the labels' column and the cursor are lit, the rest of the row is dark.
    EXPECT_GT(LitSamples(8, 100, 92, 220, 100 + 18 * 13), 40);
    // The box surrounds the cursor at (70, 136); the next one covers the same column beside the
    // rows at 100 and 118.
    EXPECT_GT(LitSamples(8, 68, 128, 96, 144), 0);
    EXPECT_EQ(0, LitSamples(8, 68, 92, 96, 126)) << "no cursor on rows 0 and 1";
}

// ---- Creation ----

TEST_F(QuiberMenus, CreateWritesThePinPlayerInBothTreesStoresItAndASecondCreateDoesNothing) {
    // The editor closes with the cursor still on PIN, so two downs pass PARTS and reach CREATE.
    int f = KeyPin(2, "012345678901");
    f = Tap(f, KEY_DOWN, 2);  // CREATE
    f = Tap(f, KEY_O);
    f = Tap(f, KEY_O);       // the same PIN again
    f = Tap(f, KEY_DOWN);    // EXIT
    Press(f, KEY_O);
    std::string pinText;
    watch = [&](int) {
        // The page is gone when RunScreen returns, so its PIN is copied out in each frame in which
        // it lives.
        if (auto const* page = LiveScreen<clDebugGhostCreate>()) pinText = clDebugGhostCreate::PinText(page->pin());
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostCreatePinPlayer(0); }, 400);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ("012345678901", pinText);
    std::string const path = "ghost/player/pinplayer/PPL-0-000000.gst";
    // The literal path and the name function have to agree, which pins the file name itself and
    // not just the use of one function for both.
    EXPECT_EQ(path, nsGhostData::GetGhostFileName(clGhostId(clGhostId::TYPE_PPL, 0, 0), enGameCourseId_None));
    EXPECT_TRUE(SaveFileInBothTrees(path));
    EXPECT_EQ(1, store()->getPinPlayerSize()) << "the second CREATE adds nothing";
    EXPECT_TRUE(store()->has(clGhostId(clGhostId::TYPE_PPL, 0, 0)));
    std::vector<tGhostPin> const pins = store()->getPinCodeList();
    ASSERT_EQ(1u, pins.size());
    EXPECT_EQ("012345678901", clDebugGhostCreate::PinText(pins[0]));

    // The PIN list page shows it.
    ClearPresses();
    // Without this, texts kept from the creation page could satisfy the check on the list page.
    nsQuiber::DrawnTexts().clear();
    Press(4, KEY_X);
    RunScreen([] { return SeqDebugQuiberGhostSearchPinPlayer(0); }, 40);
    // The list page draws each PIN with a line break at its end, which the exact text comparison
    // has to include.
    EXPECT_TRUE(Drawn("012345678901\n", 200.0f, 100.0f));
}

TEST_F(QuiberMenus, AFailedSaveLeavesTheStoreUnchanged) {
    // A plain file takes the place of the record's folder in both trees, so neither copy can be
    // written. The parent folder is made first because the stream cannot create it.
    for (char const* tree : {"save0", "save1"}) {
        fs::path const dir = fs::path(tree) / "ghost/player/pinplayer";
        fs::remove_all(dir);
        fs::create_directories(dir.parent_path());
        std::ofstream(dir.string()) << "a file where the folder should be";
    }
    int f = KeyPin(2, "111111111111");
    f = Tap(f, KEY_DOWN, 2);
    f = Tap(f, KEY_O);
    f = Tap(f, KEY_DOWN);
    Press(f, KEY_O);
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostCreatePinPlayer(0); }, 400);
    ASSERT_FALSE(run.overran);
    // A record may enter the store only after it has been saved; here nothing was saved, so the
    // count stays 0.
    EXPECT_EQ(0, store()->getPinPlayerSize());
}

TEST_F(QuiberMenus, ThePartRowsStopAtTheirLimitsAndUpWithDecideOnPinActsOnExit) {
    int f = Tap(2, KEY_DOWN);
    f = Tap(f, KEY_O) + 2;       // PARTS
    // Seven steps lead from 1 to 8, and the other three must have no effect.
    f = Tap(f, KEY_RIGHT, 10);   // CAR 1 -> 8, stops
    f = Tap(f, KEY_DOWN);        // COLOR
    f = Tap(f, KEY_LEFT, 3);     // stays 1
    f = Tap(f, KEY_UP, 2);       // wraps to WHEEL
    // Twelve steps lead from 1 to 13, the last wheel; the rest must neither pass it nor wrap.
    f = Tap(f, KEY_RIGHT, 20);   // 13
    // Back leaves the part editor with the page cursor on PARTS, one row below PIN.
    f = Tap(f, KEY_X) + 2;
    f = Tap(f, KEY_UP);          // back on PIN
    int const both = f;
    // Both keys fall in one frame. The cursor has to wrap from PIN to EXIT before decide is looked
    // at, otherwise the PIN editor would open and the run would overrun.
    Press(both, KEY_UP);
    Press(both, KEY_O);
    std::array<int, 8> parts{};
    int partsCursorSeen = -2;
    watch = [&](int frame) {
        if (auto const* page = LiveScreen<clDebugGhostCreate>()) {
            for (int r = 0; r < 8; ++r) parts[static_cast<std::size_t>(r)] = page->part(r);
            // Back was pressed six frames before both, so this is two frames after it, and -1
            // shows that the part editor has been left.
            if (frame == both - 4) partsCursorSeen = page->partsCursor();
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostCreatePinPlayer(0); }, 400);
    ASSERT_FALSE(run.overran) << "up and decide on PIN end the page on EXIT";
    EXPECT_EQ(0, run.id);
    EXPECT_EQ(both + 1, run.frames);
    // The first entry is CAR and the last WHEEL; the six between them keep their starting value 1.
    EXPECT_EQ((std::array<int, 8>{8, 1, 1, 1, 1, 1, 1, 13}), parts);
    EXPECT_EQ(-1, partsCursorSeen);
    EXPECT_EQ("CAR    : " + std::string(clGame::GetCarIdName(static_cast<enGameCarId>(8))),
              clDebugGhostCreate::PartText(0, 8));
    // A PIN with no digit set prints as twelve stars, not as zeros.
    EXPECT_EQ("************", clDebugGhostCreate::PinText(tGhostPin{}));
}

// ---- Search ----

std::uint64_t g_seconds = 1773129600;
// The locale takes the address of a plain function, which cannot hold state, so the time it
// reports lives in a global.
std::uint64_t ClockSeconds() {
    return g_seconds;
}

// 12 PIN players (the first with car 3 dressed: colour 3, vinyl 5, wheel 9), two non-PIN players
// on Chicago and one on London, Chicago's last play 2 h old and London's 7 h old.
class QuiberSearch : public QuiberMenus {
protected:
    // Fields start at bits 0, 4, 7, 10, 13, 17 and 22: colour 3, four parts at 1, vinyl 5 and
    // wheel 9.
    static constexpr uint32_t DRESS = 3u | 1u << 4 | 1u << 7 | 1u << 10 | 1u << 13 | 5u << 17 | 9u << 22;

    void SetUp() override {
        QuiberMenus::SetUp();
        // The global clock keeps the hours added by the previous test, so it is set back before
        // each one.
        g_seconds = 1773129600;
        // The former source is kept for TearDown; otherwise later tests would go on reading this
        // clock.
        m_previous = clLocale::SetSystemSecondsSource(&ClockSeconds);
        for (int i = 0; i < 12; ++i) {
            stGhostPinPlayerData record;
            record.Init();
            record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, i, 0);
            // Digits are stored as the numbers 0 to 9, not as characters. Player 3 gets 3, 4, 5
            // and so on, wrapping after 9. Players 10 and 11 repeat the digits of 0 and 1 under
            // their own ids, so ids and not PINs tell all twelve apart.
            for (int d = 0; d < 12; ++d) record.m_pin[static_cast<std::size_t>(d)] = static_cast<char>((i + d) % 10);
            // Cars are numbered from 1 and this array from 0, so index 2 is car 3.
            if (i == 0) record.m_custom[2].m_dress = DRESS;
            store()->addPinPlayerData(record);
        }
        for (int i = 0; i < 3; ++i) {
            stGhostNonPinPlayerData record;
            record.Init();
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 100 + i, 0);
            // The store counts courses from 0: ids 100 and 101 go to Chicago, id 102 to London.
            ASSERT_TRUE(store()->addNonPinPlayerData(i < 2 ? 0 : 1, record));
        }
        stGhostLastPlayData london;
        london.m_id = clGhostId(clGhostId::TYPE_NPL, 102, 0);
        store()->Save(london, 1);
        // The clock moves between the saves so that each gets its own time. London is saved at
        // hour 0, Chicago at hour 5, and the pages read at hour 7, which gives ages of 7 and 2
        // hours.
        g_seconds += 5 * 3600;
        stGhostLastPlayData chicago;
        chicago.m_id = clGhostId(clGhostId::TYPE_PPL, 0, 0);
        chicago.m_is_player = true;
        store()->Save(chicago, 0);
        g_seconds += 2 * 3600;
    }
    void TearDown() override {
        clLocale::SetSystemSecondsSource(m_previous);
        QuiberMenus::TearDown();
    }

    clLocale::tfSystemSeconds m_previous = nullptr;
};

TEST_F(QuiberSearch, ThePinPageListsTheFirstTenPinsAndAFoundPlayersCarWithItsPartNames) {
    // The 15 downs fill frames 2 to 30, so frame 32 is the first after them; the cursor is read
    // there, before the ups take effect.
    int f = Tap(2, KEY_DOWN, 15);  // stops on the tenth
    f = Tap(f, KEY_UP, 9);         // back on the first
    f = Tap(f, KEY_O);             // found: the car selector
    f = Tap(f, KEY_RIGHT, 2);      // car 3
    // Two frames after the last key the car selector has settled on car 3; this is the frame for
    // both the texts and the picture.
    int const shown = f + 2;
    KeepTextsOf(shown);
    CaptureFrame(shown);
    int cursorAtBottom = -1;
    // Wraps the watch set by KeepTextsOf and calls it first, so the texts are still cleared up to
    // the shown frame.
    watch = [&, old = watch](int frame) {
        old(frame);
        if (auto const* page = LiveScreen<clDebugGhostSearchPinPlayer>()) {
            if (frame == 32) cursorAtBottom = page->cursor();
        }
    };
    Press(shown + 1, KEY_X);
    Press(shown + 3, KEY_X);
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostSearchPinPlayer(0); }, 200);
    ASSERT_FALSE(run.overran);
    SavePicture(shown, "quiber_search_pin");
    EXPECT_EQ(9, cursorAtBottom);
    std::vector<tGhostPin> const pins = store()->getPinCodeList();
    // All twelve are in the store, so a list of ten comes from the page's limit and not from
    // missing data.
    ASSERT_EQ(12u, pins.size());
    std::vector<std::string> expected;
    for (int r = 0; r < 10; ++r) {
        expected.push_back(nsQuiberSearch::PinText(pins[static_cast<std::size_t>(r)]) + "\n");
        EXPECT_TRUE(Drawn(expected.back(), 200.0f, 100.0f + 18.0f * static_cast<float>(r)));
    }
    std::vector<std::string> rows = DrawnAtX(200.0f);
    // Frames drawn after the first kept one repeat the rows, so the comparison takes the first ten
    // texts. An eleventh row drawn in the same frame is cut off here as well.
    rows.resize(std::min<std::size_t>(rows.size(), 10));
    EXPECT_EQ(expected, rows) << "only the first ten";
    EXPECT_TRUE(Drawn("PIN LIST", 90.0f, 100.0f));
    EXPECT_TRUE(Drawn(clGame::GetCarIdName(static_cast<enGameCarId>(3)), 346.0f, 100.0f));
    EXPECT_TRUE(Drawn("COLOR  : Color 03", 355.0f, 118.0f));
    EXPECT_TRUE(Drawn(std::string("VINYL  : ") + CarParts::GetVinylIdName(5), 355.0f, 136.0f));
    EXPECT_TRUE(Drawn(std::string("AERO   : ") + CarParts::GetAeroIdName(1), 355.0f, 154.0f));
    // The wheel is the seventh detail line: 118 + 6 * 18 = 226.
    EXPECT_TRUE(Drawn(std::string("WHEEL  : ") + CarParts::GetWheelIdName(9), 355.0f, 226.0f));
    EXPECT_GT(LitSamples(shown, 346, 110, 600, 230), 20) << "the details are seen";
}

TEST_F(QuiberSearch, TheNonPinPageListsACoursesPlayersAndAnEmptyCourseShowsNoRows) {
    int f = Tap(2, KEY_O) + 2;  // Chicago
    int const chicago = f;
    f = Tap(f, KEY_DOWN);       // second record
    int const second = f;
    f = Tap(f, KEY_X) + 2;
    // Back has returned to the course list with the cursor on Chicago, so two downs pass London.
    f = Tap(f, KEY_DOWN, 2);    // San Francisco
    f = Tap(f, KEY_O) + 2;
    int const empty = f;
    f = Tap(f, KEY_X) + 2;
    int const back = f;
    Press(f, KEY_X);
    std::map<int, std::pair<int, int>> seen;  // frame: cursor, count
    std::vector<std::string> chicagoRows;
    watch = [&, old = watch](int frame) {
        old(frame);
        if (auto const* page = LiveScreen<clDebugGhostSearchNonPinPlayer>()) seen[frame] = {page->dataCursor(), page->dataCount()};
        // Rows drawn in several frames have piled up by now; the set built from them below removes
        // the repeats.
        if (frame == second) chicagoRows = DrawnAtX(410.0f);
        // Chicago's rows are thrown away here, so the text checks at the end see just what is
        // drawn from this frame on.
        if (frame == empty) nsQuiber::DrawnTexts().clear();
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostSearchNonPinPlayer(0); }, 200);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ((std::pair<int, int>(0, 2)), seen[chicago]);
    // Down is pressed in frame chicago, so the cursor has moved one frame later, which is second -
    // 1.
    EXPECT_EQ((std::pair<int, int>(1, 2)), seen[second - 1]);
    std::set<std::string> const names(chicagoRows.begin(), chicagoRows.end());
    EXPECT_EQ((std::set<std::string>{"NPL-0-000100", "NPL-0-000101"}), names);
    EXPECT_EQ((std::pair<int, int>(0, 0)), seen[empty]);
    // A data cursor of -1 means that the course list has the input, not that the course is empty;
    // an empty course has cursor 0 and count 0.
    EXPECT_EQ(-1, seen[back].first) << "back returns to the course cursor";
    EXPECT_TRUE(DrawnAtX(410.0f).empty()) << "no rows for San Francisco";
    EXPECT_TRUE(DrawnAtX(610.0f).empty()) << "no details";
}

TEST_F(QuiberSearch, TheLastPageShowsOnlyALastPlayYoungerThanSixHours) {
    Press(4, KEY_O);
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostSearchLast(0); }, 40);
    ASSERT_FALSE(run.overran);
    EXPECT_TRUE(Drawn("PPL-0-000000", 230.0f, 100.0f)) << "Chicago's, 2 h old";
    // London does have a last play, but past the age limit it is shown just like the two courses
    // that have none.
    EXPECT_TRUE(Drawn("INVALID-0-000000", 230.0f, 118.0f)) << "London's is 7 h old";
    EXPECT_TRUE(Drawn("INVALID-0-000000", 230.0f, 136.0f));
    EXPECT_TRUE(Drawn("INVALID-0-000000", 230.0f, 154.0f));
    EXPECT_TRUE(Drawn(clGame::GetCourseName(enGameCourseId_Chicago), 110.0f, 100.0f));
}

TEST_F(QuiberSearch, TheDefaultPageListsUpToTenGhostsOfCourseAndSkillWithTheirTrailPath) {
    int f = Tap(2, KEY_DOWN);  // London
    f = Tap(f, KEY_O) + 2;     // skill 1
    // The ends are not symmetric: left from 1 goes to 7, while right from 7 goes through 8 before
    // it returns to 1. The keys that follow walk both ways across this edge.
    f = Tap(f, KEY_LEFT);      // 7
    int const seven = f;
    f = Tap(f, KEY_RIGHT);     // 8
    f = Tap(f, KEY_RIGHT);     // 1
    int const one = f;
    f = Tap(f, KEY_LEFT);      // 7
    f = Tap(f, KEY_RIGHT);     // 8
    f = Tap(f, KEY_LEFT);      // 7
    f = Tap(f, KEY_LEFT, 4);   // 3
    f = Tap(f, KEY_O) + 2;
    int const list = f;
    KeepTextsOf(list);
    // Three backs leave one level each: the list, the skill selection and the course list.
    Press(f, KEY_X);
    Press(f + 2, KEY_X);
    Press(f + 4, KEY_X);
    std::map<int, int> skill;
    int count = -1;
    watch = [&, old = watch](int frame) {
        old(frame);
        if (auto const* page = LiveScreen<clDebugGhostSearchDefault>()) {
            skill[frame] = page->skill();
            // The count is read in the frame of the first back, while the list is still open.
            if (frame == list) count = page->dataCount();
        }
    };
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostSearchDefault(0); }, 300);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(7, skill[seven]);
    EXPECT_EQ(1, skill[one]);
    // The expected rows come from the store with the same course, skill and limit as on the page,
    // so the check does not depend on the table's contents.
    std::vector<stGhostDefaultPlayerData> const table = store()->getDefaultPlayerDataList(enGameCourseId_London, 3, 10);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(std::min<int>(10, static_cast<int>(table.size())), count);
    for (int r = 0; r < count; ++r) {
        EXPECT_TRUE(Drawn(table[static_cast<std::size_t>(r)].GetId().getFileName(), 410.0f, 100.0f + 18.0f * r));
    }
    // The list opens on its first row, so the trail path in the details is that of table[0].
    EXPECT_TRUE(Drawn(nsGhostData::GetTrailFileName(table[0].m_trail_number, enGameCourseId_London, 0), 610.0f, 370.0f));
    EXPECT_TRUE(Drawn("3", 290.0f, 100.0f));
    EXPECT_TRUE(Drawn("> SKILL ", 230.0f, 100.0f)) << "stays after the skill selection is left";
}

// ---- Delete ----

class QuiberDelete : public QuiberMenus {
protected:
    // Creates missing folders first and writes a one-letter file to each tree; these files stand
    // in for real trails and photos because their names are what matters here.
    static void WriteSave(std::string const& path) {
        for (char const* tree : {"save0/", "save1/"}) {
            fs::create_directories(fs::path(tree + path).parent_path());
            std::ofstream(tree + path) << "x";
        }
    }
    // Two stored players with their record, trail and photo files, and stray trails and photos.
    void Fill() {
        stGhostPinPlayerData pin;
        pin.Init();
        pin.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 0, 0);
        // The record is saved as a file before it enters the store, because adding it to the store
        // is a separate step.
        ASSERT_TRUE(pin.Save(""));
        store()->addPinPlayerData(pin);
        stGhostNonPinPlayerData other;
        other.Init();
        other.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 7, 0);
        ASSERT_TRUE(store()->addNonPinPlayerData(0, other));
        // Course ids run from 1 to 4. Each adds both players' trails and the second player's
        // photo; the PIN player has a single photo without a course, added after the loop, for 13
        // names in all.
        for (int c = 1; c <= 4; ++c) {
            enGameCourseId const course = static_cast<enGameCourseId>(c);
            m_kept.push_back(nsGhostData::GetTrailFileName(pin.GetId(), course));
            m_kept.push_back(nsGhostData::GetTrailFileName(other.GetId(), course));
            m_kept.push_back(nsGhostData::GetPhotoFileName(other.GetId(), course));
        }
        m_kept.push_back(nsGhostData::GetPhotoFileName(pin.GetId(), enGameCourseId_None));
        // The strays belong to players 9 and 8, whom the store does not hold; that absence is what
        // makes their files unused.
        m_strays = {nsGhostData::GetTrailFileName(clGhostId(clGhostId::TYPE_PPL, 9, 0), enGameCourseId_Chicago),
                    nsGhostData::GetPhotoFileName(clGhostId(clGhostId::TYPE_PPL, 9, 0), enGameCourseId_None),
                    nsGhostData::GetTrailFileName(clGhostId(clGhostId::TYPE_NPL, 8, 0), enGameCourseId_London)};
        for (auto const& p : m_kept) WriteSave(p);
        for (auto const& p : m_strays) WriteSave(p);
    }
    std::vector<std::string> m_kept;
    std::vector<std::string> m_strays;
};

TEST_F(QuiberDelete, DeleteEmptiesTheStoreAndItsFilesAndASecondDeleteFindsNothing) {
    Fill();
    Press(2, KEY_O);
    // The second decide meets an empty store and has to leave the page running, so that the keys
    // after it still reach EXIT.
    Press(4, KEY_O);
    Press(6, KEY_DOWN);
    Press(8, KEY_DOWN);  // stays on EXIT
    Press(10, KEY_O);
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostDelete(0); }, 60);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, store()->playerCount());
    for (auto const& p : m_kept) EXPECT_FALSE(fs::exists("save0/" + p) || fs::exists("save1/" + p)) << p;
    // The player's record is not among m_kept, so its removal is checked by its own path.
    EXPECT_FALSE(fs::exists("save0/ghost/player/pinplayer/PPL-0-000000.gst"));
}

TEST_F(QuiberDelete, DeleteUnuseRemovesExactlyTheStraysFromBothTrees) {
    Fill();
    // Unlike the menus, this page does not wrap; if up went to another row, the decide would not
    // start the removal.
    Press(2, KEY_UP);  // stays on the first row
    Press(4, KEY_O);
    Press(6, KEY_X);
    stRun const run = RunScreen([] { return SeqDebugQuiberGhostDeleteUnuse(0); }, 60);
    ASSERT_FALSE(run.overran);
    // Exactness needs both loops: files of stored players must survive in both trees, and strays
    // must be gone from both.
    for (auto const& p : m_kept) EXPECT_TRUE(SaveFileInBothTrees(p)) << p;
    for (auto const& p : m_strays) EXPECT_FALSE(fs::exists("save0/" + p) || fs::exists("save1/" + p)) << p;
    // Cleaning up files must not touch the stored players themselves.
    EXPECT_EQ(2, store()->playerCount());
}

TEST_F(QuiberDelete, TheMatchingMembersStrikeTheFirstContainingEntryOnlyAndLeaveAnEmptyListAlone) {
    // The members are called directly on a page that no launcher runs; they change the lists
    // passed by pointer, not the page.
    clDebugGhostDeleteUnuse const page;
    std::vector<std::string> files = {"save0/a/x_trail", "save1/b/x_trail", "save0/c/other"};
    // A name matches when an entry contains it, whatever the folder before it. Two entries match
    // here, and just the first is struck.
    EXPECT_TRUE(page.searchMatch(&files, "x_trail"));
    EXPECT_EQ((std::vector<std::string>{"save1/b/x_trail", "save0/c/other"}), files);
    EXPECT_FALSE(page.searchMatch(&files, "missing"));
    EXPECT_EQ(2u, files.size());

    stGhostPinPlayerData pin;
    pin.Init();
    pin.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 4, 0);
    std::vector<stGhostPinPlayerData const*> pins = {&pin};
    std::string const trail = nsGhostData::GetTrailFileName(pin.GetId(), enGameCourseId_London);
    std::string const photo = nsGhostData::GetPhotoFileName(pin.GetId(), enGameCourseId_None);
    // The trail is listed once for each tree, so one pass strikes the save0 entry and leaves the
    // save1 entry in the list.
    std::vector<std::string> list = {"save0/" + trail, "save1/" + trail, "save0/" + photo};
    page.checkUnuse(&pins, &list, clDebugGhostDeleteUnuse::COMPARE_TRAIL);
    EXPECT_EQ((std::vector<std::string>{"save1/" + trail, "save0/" + photo}), list);
    // The mode decides which name is built from the player's id: the trail pass left the photo
    // alone, and this pass takes it.
    page.checkUnuse(&pins, &list, clDebugGhostDeleteUnuse::COMPARE_PHOTO);
    EXPECT_EQ((std::vector<std::string>{"save1/" + trail}), list);
    std::vector<stGhostPinPlayerData const*> none;
    // With no players nothing counts as used, so the list has to stay as it was.
    page.checkUnuse(&none, &list, clDebugGhostDeleteUnuse::COMPARE_TRAIL);
    EXPECT_EQ(1u, list.size());

    std::vector<std::string> empty;
    // An empty list has to pass through both the matching and the removal without effect.
    page.checkUnuse(&pins, &empty, clDebugGhostDeleteUnuse::COMPARE_TRAIL);
    page.remove(&empty);
    EXPECT_TRUE(empty.empty());

    WriteSave(trail);
    // The entry names one tree, yet the removal has to take the file from both; the list is
    // emptied as well.
    std::vector<std::string> doomed = {"save0/" + trail};
    page.remove(&doomed);
    EXPECT_TRUE(doomed.empty());
    EXPECT_FALSE(fs::exists("save0/" + trail) || fs::exists("save1/" + trail)) << "gone from both trees";
}

}  // namespace
