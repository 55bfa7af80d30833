// DATA CLEAR under the real frame loop, the operator's switches scripted frame by frame, on save
// trees holding settings, counters, players, photos, trails and the link's merge setting: what
// each reset changes in both trees (every other file keeps its bytes), the hidden photo row and
// its unlock, the question that opens on NO, and the message after a reset.
#include "seq/ScreenHarness.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemThread.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/GhostRecordFile.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/clCoin.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/clSeqTestModeDataClearThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Page = clSeqTestModeDataClearThread;

// Joypad button bit that the tests hold together with SERVICE to bring up the hidden FACES row.
constexpr unsigned SHIFT_3 = 1u << 14;

// Every file of both trees with its bytes.
std::map<std::string, std::string> TreeFiles() {
    // Paths are relative to the working directory and serve as the keys, so the checks can name a
    // file as save0/testmode/coin_param.bin. Directories are skipped: one that appears or
    // disappears while empty is no change.
    std::map<std::string, std::string> files;
    for (char const* tree : {"save0", "save1"}) {
        for (auto const& entry : fs::recursive_directory_iterator(tree)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

struct stChange {
    std::set<std::string> changed;
    std::set<std::string> removed;
};

// The first pass finds files that are gone or hold other bytes; the second adds files that are
// new, which also count as changed. A file rewritten with the same bytes appears in neither set.
stChange Compare(std::map<std::string, std::string> const& before, std::map<std::string, std::string> const& after) {
    stChange change;
    for (auto const& [path, bytes] : before) {
        auto const found = after.find(path);
        if (found == after.end()) {
            change.removed.insert(path);
        } else if (found->second != bytes) {
            change.changed.insert(path);
        }
    }
    for (auto const& [path, bytes] : after) {
        if (before.count(path) == 0) change.changed.insert(path);
    }
    return change;
}

// A plain substring test, so testmode/bookkeeping matches the numbered bookkeeping files in either
// tree.
bool Under(std::string const& path, char const* part) {
    return path.find(part) != std::string::npos;
}

// Scripts and records visits to the page. A test fills the trees, takes a snapshot and queues keys
// by frame number in m_inputs; no key reaches the page until Run plays the queue. Afterwards m_row
// and m_texts tell what the page showed in a given frame, which is why Key and Answer hand back
// frame numbers.
class DataClear : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        new clCoin();
        m_inputs.clear();
        m_next = 2;
        script = [this](int frame) {
            // Looking up with find keeps frames without a key out of the map; they get a neutral
            // input.
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        watch = [this](int frame) {
            Page const* const page = LiveScreen<Page>();
            // The watch of frame N sees what frame N - 1 left behind, so everything is filed under
            // N - 1: the answer to a key given in frame 4 is found at index 4. The row is -1 while
            // the page is not live.
            m_row[frame - 1] = page != nullptr ? page->Cursor() : -1;
            // A test may run the page several times with the same maps, so texts of an earlier run
            // have to go first. The set drops repeats, hence the counts of 0 or 1 in the checks.
            m_texts[frame - 1].clear();
            for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) m_texts[frame - 1].insert(line.text);
            nsTestMode::DrawnLines().clear();
        };
        nsTestMode::DrawnLines().clear();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clCoin::destroyInstance();
    }
    static clTestMode& store() { return *clTestMode::getInstance(); }

    // Settings off their defaults, counters, two players with photos and trails, the merge setting.
    void FillTrees() {
        clTestMode& s = store();
        s.m_param[TM_PCB_ID] = 3;
        s.m_param[TM_TOTAL_MACHINES] = 4;
        s.m_param[TM_NET_GROUP] = 7;
        s.m_param[TM_GAME_COST] = 9;
        s.m_param[TM_CONTINUE_COST] = 2;
        s.m_param[TM_VOL_BGM] = 3;
        s.m_param[TM_CAMERA_OFFSET_X] = 5;
        s.m_measurement = 1;
        s.saveGameOptionsParam(false);
        s.SaveCoinParam();
        s.SaveSoundParam();
        s.SaveCamSetParam();
        s.SaveOtherModeParam();
        s.saveIFInitParam(false);
        for (int position = TM_BK1_FIRST; position < TM_BK7_CAR_FIRST; ++position) {
            // The positions from TM_POWER_ON_TIME through the one after TM_TOTAL_PLAY_TIME are
            // left out of the fill with 5; the power-on times get a value of their own through
            // SetU64 below.
            if (position < TM_POWER_ON_TIME || position > TM_TOTAL_PLAY_TIME + 1) s.m_param[position] = 5;
        }
        s.SetU64(TM_POWER_ON_TIME, 7200);
        s.SetU64(TM_POWER_ON_BASE, 7200);
        s.SaveParamBK1();
        s.SaveParamBK2();
        s.SaveParamBK3();
        s.SaveParamBK4();
        s.SaveParamBK5();
        s.SaveParamBK6();
        s.SavePowerTime();
        s.SaveCoin();
        for (int serial = 1; serial <= 2; ++serial) {
            stGhostPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1000);
            // Each byte is a digit value from 0 to 9, not a character. Serial 1 starts 1, 2, 3 and
            // serial 2 starts 2, 3, 4, so the two players' PINs differ.
            for (size_t i = 0; i < record.m_pin.size(); ++i) record.m_pin[i] = static_cast<char>((serial + static_cast<int>(i)) % 10);
            nsGhostRecordFile::Write(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None),
                                     std::vector<std::uint8_t>(64, 7));
            nsGhostRecordFile::Write(nsGhostData::GetTrailFileName(record.GetId(), enGameCourseId_London),
                                     std::vector<std::uint8_t>(32, 3));
            ASSERT_TRUE(record.Save(""));
            // The file alone is not enough: the player must also be in the manager, whose count
            // the PROFILE case expects to fall to 0.
            clGhostManager::getInstance()->addPinPlayerData(record);
        }
        clSeqGhostMergeThread::SaveMergeSetting();
        ASSERT_TRUE(fs::exists(std::string("save0/") + clSeqGhostMergeThread::SETTING_FILE));
    }

    // Queues one key and returns its frame. Moving on by 2 leaves a frame without input after
    // every key, so two equal keys in a row stay two presses; Answer uses such a free frame to
    // hold the unlock buttons early.
    int Key(int select, bool enter, unsigned buttons = 0, bool service = false) {
        int const frame = m_next;
        m_inputs[frame].select = select;
        m_inputs[frame].enter = enter;
        m_inputs[frame].joyButtons = buttons;
        m_inputs[frame].service = service;
        m_next += 2;
        return frame;
    }
    void Up(int times) {
        for (int i = 0; i < times; ++i) Key(-1, false);
    }
    // From EXIT to a row, ENTER, the answer (UP from NO is YES), ENTER, and the wait and message.
    int Answer(int row, bool yes) {
        // While FACES is hidden, one UP from EXIT reaches PROFILE, two reach MENU SETTING and
        // three BOOKKEEPING. FACES itself has to be unlocked first, from PROFILE.
        if (row == Page::ROW_FACES) {
            Up(1);
            // m_next - 1 is the free frame before the ENTER, so the buttons are already held when
            // it comes. Starting at frame 2: UP in 2, buttons in 3 and 4, ENTER in 4, NO in 6, UP
            // to FACES in 8, ENTER in 10, UP to YES in 12, and the answer in 14.
            m_inputs[m_next - 1].joyButtons = SHIFT_3;
            m_inputs[m_next - 1].service = true;
            Key(0, true, SHIFT_3, true);  // unlocks, and the same ENTER opens PROFILE's question
            Key(0, true);                 // NO
            Up(1);
        } else {
            Up(row == Page::ROW_PROFILE ? 1 : (row == Page::ROW_MENU_SETTING ? 2 : 3));
        }
        Key(0, true);
        if (yes) Up(1);
        int const answer = Key(0, true);
        // Leaves room for the longest case, the wait and then the message, plus 8 spare frames, so
        // that the keys queued by Leave come once the page is back on its rows. NO gets the same
        // gap though it shows neither.
        m_next += Page::WAIT_FRAMES + Page::MESSAGE_COUNTDOWN + 8;
        return answer;
    }
    // From the row the cursor is on back to EXIT (PROFILE is next to it), then ENTER.
    void Leave(int from) {
        if (from == Page::ROW_PROFILE) {
            Key(+1, false);
        } else {
            // Counts on the row constants running from 0 at the top: from + 1 UPs pass the rows
            // above and wrap from the top one to EXIT. The hidden row lies below MENU SETTING and
            // so does not disturb the count.
            Up(from + 1);
        }
        Key(0, true);
    }
    // The limit lies a few frames past the last queued key. A page that has not left by then shows
    // as overran, so a wrong key count fails the test instead of hanging it.
    stRun Run() { return RunScreen(&SeqTestModeDataClear, m_next + 10); }

    std::map<int, stScreenInput> m_inputs;
    std::map<int, int> m_row;
    std::map<int, std::set<std::string>> m_texts;
    int m_next = 2;
};

TEST_F(DataClear, EachResetChangesOnlyItsOwnFilesAndNoChangesNothing) {
    struct stCase {
        char const* name;
        int row;
        bool yes;
        std::function<void(stChange const&)> check;
    };
    // The NO case also shows that merely visiting the page writes nothing. The checks run after
    // the visit while the store is still alive, so they can look at the values in memory as well
    // as at the files.
    std::vector<stCase> const cases = {
        {"NO on PROFILE DATA INITIALIZE", Page::ROW_PROFILE, false,
         [](stChange const& c) {
             EXPECT_TRUE(c.changed.empty());
             EXPECT_TRUE(c.removed.empty());
         }},
        {"BOOKKEEPING INITIALIZE", Page::ROW_BOOKKEEPING, true,
         [](stChange const& c) {
             EXPECT_TRUE(c.removed.empty());
             for (std::string const& path : c.changed) {
                 EXPECT_TRUE(Under(path, "testmode/bookkeeping") || Under(path, "testmode/power_time.bin") ||
                             Under(path, "testmode/coin.bin"))
                     << path;
             }
             // The totals go with the counters: the next start reads them from coin.bin.
             for (int tree : {0, 1}) {
                 std::string body;
                 ASSERT_TRUE(clFileSaveSystem::ReadCopy(tree, clTestMode::COIN_FILE, body));
                 ASSERT_EQ(16u, body.size());
                 EXPECT_EQ(std::string(8, '\0'), body.substr(4, 8)) << "TOTAL SERVICE and TOTAL COIN, tree " << tree;
             }
             // The loop above would also pass if nothing had changed, so some files are named
             // here, from both trees.
             EXPECT_EQ(1u, c.changed.count("save0/testmode/bookkeeping1.bin"));
             EXPECT_EQ(1u, c.changed.count("save1/testmode/bookkeeping6.bin"));
             EXPECT_EQ(1u, c.changed.count("save0/testmode/power_time.bin"));
             EXPECT_EQ(0, store().m_param[TM_PLAY_COUNT]);
             EXPECT_EQ(0u, store().GetU64(TM_POWER_ON_TIME));
         }},
        {"MENU SETTING INITIALIZE", Page::ROW_MENU_SETTING, true,
         [](stChange const& c) {
             EXPECT_TRUE(c.removed.empty());
             for (std::string const& path : c.changed) {
                 EXPECT_TRUE(Under(path, "testmode/") && !Under(path, "bookkeeping") && !Under(path, "power_time"))
                     << path;
             }
             EXPECT_EQ(1u, c.changed.count("save0/testmode/coin_param.bin"));
             EXPECT_EQ(1u, c.changed.count("save1/testmode/sound_param.bin"));
             EXPECT_EQ(1u, c.changed.count("save0/testmode/other_param.bin"));
             clTestMode const& s = store();
             // The cabinet's place survives this reset with the values FillTrees gave it, while
             // the other settings go back to their defaults: the game cost from 9 to 4, the music
             // volume from 3 to 9, the camera offset from 5 to 0.
             EXPECT_EQ((std::vector<int>{3, 4, 7}),
                       (std::vector<int>{s.m_param[TM_PCB_ID], s.m_param[TM_TOTAL_MACHINES], s.m_param[TM_NET_GROUP]}));
             EXPECT_EQ(4, s.m_param[TM_GAME_COST]);
             EXPECT_EQ(9, s.m_param[TM_VOL_BGM]);
             EXPECT_EQ(0, s.m_param[TM_CAMERA_OFFSET_X]);
             EXPECT_EQ(0, s.m_measurement);
             EXPECT_EQ(4, clCoin::getInstance()->getCost(clCoin::COST_PLAY)) << "the costs are pushed";
             EXPECT_EQ(4, clCoin::getInstance()->getCost(clCoin::COST_CONTINUE));
             EXPECT_EQ(7, clNet::getInstance()->getGroup()) << "the group is pushed";
         }},
        {"FACES DATA CLEAR", Page::ROW_FACES, true,
         [](stChange const& c) {
             // The unlock's SERVICE is a service credit for the coin counter (the page runs here
             // without the main menu, which would hold the counter in its test state).
             for (std::string const& path : c.changed) EXPECT_TRUE(Under(path, "testmode/coin.bin")) << path;
             EXPECT_EQ(4u, c.removed.size()) << "two photos in two trees";
             for (std::string const& path : c.removed) EXPECT_TRUE(Under(path, "ghost/camera/")) << path;
         }},
        {"PROFILE DATA INITIALIZE", Page::ROW_PROFILE, true,
         [](stChange const& c) {
             for (std::string const& path : c.changed) EXPECT_FALSE(Under(path, "testmode/")) << path;
             for (std::string const& path : c.removed) {
                 EXPECT_TRUE(Under(path, "ghost/") || Under(path, "merge_setting.csv")) << path;
             }
             // For each of the two trees two records, two photos and two trails, 12 files, and
             // then the merge setting's two copies: 14 in all.
             EXPECT_EQ(2u * (2u + 2u + 2u) + 2u, c.removed.size()) << "records, photos, trails, merge setting";
             EXPECT_EQ(0, clGhostManager::getInstance()->getPinPlayerSize());
         }},
    };
    bool first = true;
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp for the first case and will run TearDown after
        // the last, so just the turns between cases are made by hand.
        if (!first) {
            // Fresh trees and a fresh store for every case.
            TearDown();
            fs::remove_all("save0");
            fs::remove_all("save1");
            SetUp();
        }
        first = false;
        m_inputs.clear();
        m_next = 2;
        FillTrees();
        // Taken after FillTrees and before Run, so the comparison holds nothing but what the page
        // did.
        std::map<std::string, std::string> const before = TreeFiles();
        int const answer = Answer(c.row, c.yes);
        int const shown = answer + 30;
        Leave(c.row);
        stRun const run = Run();
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        c.check(Compare(before, TreeFiles()));
        // FACES and PROFILE show a waiting text for WAIT_FRAMES before their message; the other
        // two resets have their message up 30 frames after the answer. The frame to look at
        // depends on that.
        bool const waits = c.yes && (c.row == Page::ROW_FACES || c.row == Page::ROW_PROFILE);
        if (waits) {
            EXPECT_EQ(1u, m_texts[answer + 30].count("PLEASE WAIT...")) << "waiting";
        }
        int const message = waits ? answer + Page::WAIT_FRAMES + 20 : shown;
        EXPECT_EQ(c.yes ? 1u : 0u, m_texts[message].count("COMPLETED!"));
        EXPECT_EQ(0u, m_texts[message].count("It Failed."));
    }
}

TEST_F(DataClear, LockedTheCursorStepsOverFacesTheUnlockOpensItAndANewVisitHidesItAgain) {
    // The keys fall in frames 2, 4 and 6: UP to PROFILE, UP over the hidden row to MENU SETTING,
    // DOWN back over it to PROFILE, where the unlock follows in frame 8.
    int const onProfile = Key(-1, false);
    int const onMenu = Key(-1, false);
    int const backOnProfile = Key(+1, false);
    m_inputs[m_next - 1].joyButtons = SHIFT_3;
    m_inputs[m_next - 1].service = true;
    int const unlock = Key(0, true, SHIFT_3, true);
    Key(0, true);  // the question that opened is answered NO
    int const onFaces = Key(-1, false);
    Leave(Page::ROW_FACES);
    stRun const first = Run();
    EXPECT_FALSE(first.overran);
    EXPECT_EQ(Page::ROW_PROFILE, m_row[onProfile]);
    EXPECT_EQ(Page::ROW_MENU_SETTING, m_row[onMenu]);
    EXPECT_EQ(Page::ROW_PROFILE, m_row[backOnProfile]) << "DOWN from MENU SETTING skips the hidden row";
    EXPECT_EQ(1u, m_texts[unlock].count("NO")) << "the unlocking ENTER also opens the question, on NO";
    EXPECT_EQ(1u, m_texts[unlock].count("FACES DATA CLEAR"));
    EXPECT_EQ(0u, m_texts[onProfile].count("FACES DATA CLEAR"));
    EXPECT_EQ(Page::ROW_FACES, m_row[onFaces]);

    // The second visit counts its frames from the start again, so the old script has to go; the
    // recordings are overwritten frame by frame.
    m_inputs.clear();
    m_next = 2;
    Key(-1, false);
    int const again = Key(-1, false);
    Leave(Page::ROW_MENU_SETTING);
    stRun const second = Run();
    EXPECT_FALSE(second.overran);
    EXPECT_EQ(Page::ROW_MENU_SETTING, m_row[again]) << "a new visit starts locked";
    EXPECT_EQ(0u, m_texts[again].count("FACES DATA CLEAR"));
}

// The error number handed back makes the hook report a failed write, whichever path is written.
int FailEveryWrite(std::string const&) {
    return EIO;
}

// The two resets that only write: every write failing, each says so and no file changes, also
// when the save worker writes the files.
TEST_F(DataClear, AResetWhoseWritesFailSaysItFailed) {
    bool first = true;
    for (int const row : {Page::ROW_BOOKKEEPING, Page::ROW_MENU_SETTING})
    for (bool const worker : {false, true}) {
        SCOPED_TRACE(std::to_string(row) + (worker ? " with the save worker" : ""));
        if (!first) {
            TearDown();
            fs::remove_all("save0");
            fs::remove_all("save1");
            SetUp();
        }
        first = false;
        m_inputs.clear();
        m_next = 2;
        FillTrees();
        std::map<std::string, std::string> const before = TreeFiles();
        int const answer = Answer(row, true);
        Leave(row);
        // Created after FillTrees and the snapshot, so the worker has no part in preparing the
        // trees.
        if (worker) new clFileSaveSystemThread();
        // Installed just before the run: FillTrees needs its writes to succeed.
        auto const previous = clFileSaveSystem::SetWriteFaultHook(&FailEveryWrite);
        stRun const run = Run();
        // The worker goes while the hook is still in place, so no write of its lifetime can get
        // past the fault, and the trees are compared after it has ended.
        clFileSaveSystemThread::destroyInstance();
        clFileSaveSystem::SetWriteFaultHook(previous);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(1u, m_texts[answer + 30].count("It Failed."));
        EXPECT_EQ(0u, m_texts[answer + 30].count("COMPLETED!"));
        stChange const change = Compare(before, TreeFiles());
        // The streamed part is evaluated on failure alone, when the set has a first element.
        EXPECT_TRUE(change.changed.empty()) << *change.changed.begin();
        EXPECT_TRUE(change.removed.empty());
    }
}

TEST_F(DataClear, AResetThatCouldNotRemoveItsFilesSaysItFailed) {
    FillTrees();
    // Without a player store nothing can be removed.
    clGhostManager::destroyInstance();
    int const answer = Answer(Page::ROW_PROFILE, true);
    Leave(Page::ROW_PROFILE);
    stRun const run = Run();
    EXPECT_FALSE(run.overran);
    int const message = answer + Page::WAIT_FRAMES + 20;
    EXPECT_EQ(1u, m_texts[message].count("It Failed."));
    EXPECT_EQ(0u, m_texts[message].count("COMPLETED!"));
    // Puts an instance back before TearDown runs.
    new clGhostManager();
}

}  // namespace
