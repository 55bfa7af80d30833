// GAME OPTIONS through its launcher under the real frame loop, the operator's switches scripted
// frame by frame: the cursor's three rows, the values' wrap, what a confirmation stores, saves and
// pushes into the link (the re-addressing command recorded), the busy hold after it, and the page.
#include "seq/ScreenHarness.h"

#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeGameOptionsThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Page = clSeqTestModeGameOptionsThread;

// Returns the saved PCB ID, TOTAL MACHINES, PIN and NET GROUP in that order, 16 bytes as four
// words. If the file cannot be loaded the result is empty, so a comparison with four values fails.
std::vector<int> GameOptionsFileWords() {
    std::string body;
    std::vector<int> words;
    if (!nsTestModeFile::Load(clTestMode::GAME_OPTIONS_FILE, 16, body)) return words;
    nsTestModeFile::clBodyReader reader(body);
    for (int i = 0; i < 4; ++i) words.push_back(reader.Word());
    return words;
}

// Position and text must match exactly. The fixture empties the list in SetUp and not per frame,
// so a line counts whichever frame drew it.
bool Drawn(std::string const& text, float x, float y) {
    for (nsTestMode::stDrawnLine const& line : nsTestMode::DrawnLines()) {
        if (line.text == text && line.pos.x == x && line.pos.y == y) return true;
    }
    return false;
}

// Plays keys at absolute frame numbers against the page's launcher. Tests lay out m_inputs first
// and then run; Enter and Select for the same frame fill the same entry and so act together.
class GameOptions : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        m_inputs.clear();
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
    }
    static clTestMode* store() { return clTestMode::getInstance(); }
    // Changes the values in memory alone; the file follows when the page confirms a value or a
    // test saves.
    void Place(int pcb, int total, int pin, int group) {
        store()->m_param[TM_PCB_ID] = pcb;
        store()->m_param[TM_TOTAL_MACHINES] = total;
        store()->m_param[TM_PIN] = pin;
        store()->m_param[TM_NET_GROUP] = group;
    }
    void Enter(int frame) { m_inputs[frame].enter = true; }
    void Select(int frame, int direction) { m_inputs[frame].select = direction; }
    int AddressCommands(std::string const& address) const {
        int n = 0;
        for (std::string const& command : recorder.commands()) {
            // The space after the address keeps a shorter address from matching the beginning of a
            // longer one.
            n += command.find("ifconfig eth0 " + address + " ") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::map<int, stScreenInput> m_inputs;
};

TEST_F(GameOptions, TheCursorStopsOnlyOnPcbIdTotalMachinesAndExit) {
    Place(1, 1, 1, 1);
    // EXIT, DOWN: PCB ID, DOWN: TOTAL MACHINES, DOWN: EXIT, UP: TOTAL MACHINES, UP: PCB ID, UP: EXIT.
    std::vector<std::pair<int, int>> const steps = {{+1, 0}, {+1, 1}, {+1, 4}, {-1, 1}, {-1, 0}, {-1, 4}};
    // One step every second frame: 2, 4 and so on up to 12. The expected rows 0, 1 and 4 show that
    // 2 and 3 are passed over in both directions.
    for (std::size_t i = 0; i < steps.size(); ++i) Select(2 + 2 * static_cast<int>(i), steps[i].first);
    std::map<int, int> row;
    watch = [&](int frame) {
        Page const* const page = LiveScreen<Page>();
        row[frame - 1] = page != nullptr ? page->Cursor() : -1;
    };
    Enter(20);
    stRun const run = RunScreen(&SeqTestModeGameOptions, 40);
    EXPECT_FALSE(run.overran);
    EXPECT_EQ(4, row[1]) << "opens on EXIT";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].second, row[2 + 2 * static_cast<int>(i)]) << "step " << i;
    }
}

// What one press in edit mode makes of PCB ID 4 and TOTAL MACHINES 2. Direction -1 is UP, which
// raises the value; the field not edited keeps its number.
struct stValueCase {
    char const* name;
    int row;
    int direction;
    int pcbAfter;
    int totalAfter;
};

TEST_F(GameOptions, ValuesWrapWithinOneToFourAndAreWrittenBackWithPinAndNetGroupUnchanged) {
    std::vector<stValueCase> const cases = {
        {"UP on PCB ID 4 gives 1", 0, -1, 1, 2},
        {"DOWN on PCB ID 4 gives 3", 0, +1, 3, 2},
        {"DOWN on TOTAL MACHINES 2 gives 1", 1, +1, 4, 1},
        {"UP on TOTAL MACHINES 2 gives 3", 1, -1, 4, 3},
    };
    for (stValueCase const& c : cases) {
        SCOPED_TRACE(c.name);
        Place(4, 2, 1, 7);
        m_inputs.clear();
        int f = 2;
        // From EXIT, DOWN wraps to PCB ID and UP goes to TOTAL MACHINES; the way back further down
        // is the reverse. The keys fall in frames 2, 4, 6 and 8, and with 120 busy frames the next
        // ones in 132 and 134.
        Select(f, c.row == 0 ? +1 : -1);  // from EXIT to the row
        Enter(f += 2);
        Select(f += 2, c.direction);
        Enter(f += 2);                    // commit, then 120 busy frames
        f += Page::BUSY_FRAMES + 4;
        Select(f, c.row == 0 ? -1 : +1);  // back to EXIT
        Enter(f += 2);
        stRun const run = RunScreen(&SeqTestModeGameOptions, f + 10);
        EXPECT_FALSE(run.overran);
        EXPECT_EQ((std::vector<int>{c.pcbAfter, c.totalAfter, 1, 7}), GameOptionsFileWords());
        // The link counts cabinets from 0 and the page from 1, so PCB ID 1 is 0 there. The number
        // of machines is passed on as it is.
        EXPECT_EQ(c.pcbAfter - 1, clNet::getInstance()->getPcbId());
        EXPECT_EQ(c.totalAfter, clNet::getInstance()->getTotalMachine());
    }
    // DOWN on TOTAL MACHINES 1 wraps to 4.
    Place(1, 1, 1, 7);
    m_inputs.clear();
    Select(2, -1);
    Enter(4);
    Select(6, +1);
    Enter(8);
    Select(8 + Page::BUSY_FRAMES + 4, +1);
    Enter(8 + Page::BUSY_FRAMES + 6);
    RunScreen(&SeqTestModeGameOptions, Page::BUSY_FRAMES + 30);
    EXPECT_EQ(4, store()->m_param[TM_TOTAL_MACHINES]);
}

TEST_F(GameOptions, AConfirmationReaddressesTheCabinetAndHoldsTheBusyFlagFor120Frames) {
    Place(2, 3, 1, 5);
    Select(2, +1);  // PCB ID
    Enter(4);       // edit
    Enter(6);       // confirm unchanged
    // The hold starts with the confirmation in frame 6 and so ends around frame 126. The checks
    // look one frame to either side of that end and leave the end itself open; the keys to leave
    // come 4 and 6 frames after it.
    int const busyEnd = 6 + Page::BUSY_FRAMES;
    Select(busyEnd + 4, -1);  // EXIT
    Enter(busyEnd + 6);
    std::map<int, bool> busy;
    std::map<int, int> commands;
    watch = [&](int frame) {
        busy[frame - 1] = app()->m_watch_block;
        commands[frame - 1] = AddressCommands("192.168.5.32");
    };
    app()->m_watch_block = false;  // as the frame loop runs after start-up
    CaptureFrame(3);
    stRun const run = RunScreen(&SeqTestModeGameOptions, busyEnd + 20);
    SavePicture(3, "game_options");
    EXPECT_FALSE(run.overran);
    // No command before the confirmation and one in its very frame, although the value was
    // confirmed unchanged.
    EXPECT_EQ(0, commands[5]);
    EXPECT_EQ(1, commands[6]) << "the confirmation names the cabinet's address";
    EXPECT_FALSE(busy[5]);
    EXPECT_TRUE(busy[6]);
    EXPECT_TRUE(busy[busyEnd - 1]);
    EXPECT_FALSE(busy[busyEnd + 1]);
    EXPECT_FALSE(app()->m_watch_block);
    EXPECT_EQ((std::vector<int>{2, 3, 1, 5}), GameOptionsFileWords());
    EXPECT_EQ(1, clNet::getInstance()->getPcbId());
    EXPECT_EQ(5, clNet::getInstance()->getGroup());

    float const half = static_cast<float>(LAYER_W / 2);
    EXPECT_TRUE(Drawn("GAME OPTIONS", half, 40.0f));
    EXPECT_TRUE(Drawn("LINKED= OFF", half, 100.0f)) << "no other cabinet seen";
    EXPECT_TRUE(Drawn("PCB   ID", 190.0f, 130.0f));
    EXPECT_TRUE(Drawn("2", 190.0f + Page::VALUE_DX, 130.0f));
    EXPECT_TRUE(Drawn("3", 190.0f + Page::VALUE_DX, 160.0f));
    EXPECT_TRUE(Drawn("EXIT", 190.0f, 270.0f));
    // Both values are stored and saved with the others, yet the page must not show rows for them.
    for (auto const& line : nsTestMode::DrawnLines()) {
        EXPECT_NE("PIN", line.text);
        EXPECT_NE("NET GROUP", line.text);
    }
    EXPECT_GT(LitSamples(3, 600, 90, 760, 112), 3) << "the LINKED line";
}

TEST_F(GameOptions, APlaceGivenAtStartUpGivesWayToAConfirmedValue) {
    clTestMode::stLinkPlace place;
    place.m_pcb_id = 3;
    place.m_total_machines = 4;
    // The store takes a given place when it is constructed, so the one made by SetUp is replaced.
    clTestMode::destroyInstance();
    new clTestMode(place);
    ASSERT_EQ(3, store()->m_param[TM_PCB_ID]);
    Select(2, +1);
    Enter(4);
    Select(6, -1);  // 4
    Enter(8);
    Select(8 + Page::BUSY_FRAMES + 4, -1);
    Enter(8 + Page::BUSY_FRAMES + 6);
    RunScreen(&SeqTestModeGameOptions, Page::BUSY_FRAMES + 30);
    std::vector<int> const words = GameOptionsFileWords();
    ASSERT_EQ(4u, words.size());
    EXPECT_EQ(4, words[0]);
    // The place gave 4 machines for this run, but the file still says 1: confirming PCB ID must
    // not write the other given value along with it.
    EXPECT_EQ(1, words[1]) << "TOTAL MACHINES was not entered: the file keeps its own";
    clTestMode::destroyInstance();
    new clTestMode();
    EXPECT_EQ(4, store()->m_param[TM_PCB_ID]) << "used and saved";
}

// A PCB ID given for one run stays out of the operator's file when the page is only visited.
TEST_F(GameOptions, ExitWithoutEnteringAValueLeavesTheFilesPlacementAsItWas) {
    Place(2, 3, 1, 5);
    store()->saveGameOptionsParam(false);
    // The variable is read while the store is constructed, so it is set just around that and
    // removed at once, to leave later stores alone. The run then uses 3 while the file holds 2.
    setenv("GAME_PCB_ID", "3", 1);
    clTestMode::destroyInstance();
    new clTestMode();
    unsetenv("GAME_PCB_ID");
    ASSERT_EQ(3, store()->m_param[TM_PCB_ID]);
    // The page opens on EXIT, so a single ENTER leaves without a value having been edited.
    Enter(4);  // on EXIT
    RunScreen(&SeqTestModeGameOptions, 20);
    EXPECT_EQ((std::vector<int>{2, 3, 1, 5}), GameOptionsFileWords());
    EXPECT_EQ(3, store()->m_param[TM_PCB_ID]) << "the run keeps its place";
}

}  // namespace
