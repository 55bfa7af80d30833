// COIN OPTIONS through its launcher under the real frame loop, the operator's switches scripted
// frame by frame: the editors' wrap rules, what is committed and when, the colours of the values,
// and what the coin counter and the coin-options file hold afterwards.
#include "seq/ScreenHarness.h"

#include "system/clCoin.h"
#include "system/clSystemQ7.h"
#include "support/BoardCoins.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModePage.h"
#include "testmode/clSeqTestModeCoinOptionThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Page = clSeqTestModeCoinOptionThread;

enum emKey { UP, DOWN, ENTER };

// Reads game cost, continue cost and free play in the order they are stored. If the file cannot be
// loaded the result is empty, which fails a comparison with three expected words.
std::vector<int> CoinFileWords() {
    std::string body;
    std::vector<int> words;
    if (!nsTestModeFile::Load(clTestMode::COIN_PARAM_FILE, 12, body)) return words;
    nsTestModeFile::clBodyReader reader(body);
    for (int i = 0; i < 3; ++i) words.push_back(reader.Word());
    return words;
}

// Tests script key presses frame by frame, run the page once and then compare three places that
// have to agree: the store's parameters, the coin counter's costs and the coin file.
class CoinOptions : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The board count and the I/O flag are static state that outlives a test. Both are set
        // before the coin counter is constructed, and TearDown puts them back so that the next
        // test starts from no coins.
        SetBoardCoins(0);
        clSystemQ7::sm_jamma_flag = true;  // the I/O board's coin counters are read
        new clCoin();
        m_inputs.clear();
        m_next = 2;
        // Frames without a scripted key return a neutral input, so a switch is released in the
        // frame after its press.
        script = [this](int frame) {
            auto const found = m_inputs.find(frame);
            return found != m_inputs.end() ? found->second : stScreenInput{};
        };
        nsTestMode::DrawnLines().clear();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        clCoin::destroyInstance();
        clSystemQ7::sm_jamma_flag = false;
        SetBoardCoins(0);
    }
    static clTestMode* store() { return clTestMode::getInstance(); }
    static clCoin* coin() { return clCoin::getInstance(); }
    // Writing the parameters alone would leave the coin counter on its old costs. Pushing them
    // gives store and counter the same starting point, which the commit test relies on when it
    // expects the counter to stay at 4 during editing.
    void SetCosts(int game, int next, int freePlay = 0) {
        store()->m_param[TM_GAME_COST] = game;
        store()->m_param[TM_CONTINUE_COST] = next;
        store()->m_param[TM_FREE_PLAY] = freePlay;
        store()->PushCoinSettings();
    }

    // Each key is pressed in one frame and let go in the next; returns the frame of the press.
    int Key(emKey key) {
        // A run of keys starting at frame 2 lands in frames 2, 4, 6 and so on, which lets a test
        // predict when a press takes effect.
        int const frame = m_next;
        if (key == ENTER) m_inputs[frame].enter = true;
        if (key == UP) m_inputs[frame].select = -1;
        if (key == DOWN) m_inputs[frame].select = +1;
        m_next += 2;
        return frame;
    }
    void Keys(std::vector<emKey> const& keys) {
        for (emKey const key : keys) Key(key);
    }
    // From the EXIT row the page opens on: the steps to a row, ENTER, the keys, ENTER to confirm,
    // then back to EXIT and ENTER to leave.
    void EditRow(int row, std::vector<emKey> const& keys) {
        // Indexed by row: 0 is GAME COST, 1 is CONTINUE COST and 2 is FREE PLAY. The cursor wraps,
        // so DOWN from EXIT reaches row 0 and UP reaches row 2.
        static std::vector<emKey> const to[] = {{DOWN}, {DOWN, DOWN}, {UP}};
        Keys(to[row]);
        Key(ENTER);
        Keys(keys);
        Key(ENTER);
    }
    // Expects the editor to be closed and the cursor on the given row, as EditRow leaves it. The
    // steps are the reverse of those in EditRow.
    void LeaveFrom(int row) {
        static std::vector<emKey> const back[] = {{UP}, {UP, UP}, {DOWN}};
        Keys(back[row]);
        Key(ENTER);
    }
    // The budget runs a few frames past the last scripted key, giving the page time to end by
    // itself; an overrun then means that EXIT did not work.
    stRun RunPage(int extra = 10) { return RunScreen(&SeqTestModeCoinOptionThread, m_next + extra); }

    std::map<int, stScreenInput> m_inputs;
    int m_next = 2;
};

// One edit: the two costs before, the row to open, the keys pressed while it is open, and the two
// costs expected afterwards.
struct stEditCase {
    char const* name;
    int game;
    int next;
    int row;
    std::vector<emKey> keys;
    int gameAfter;
    int nextAfter;
};

TEST_F(CoinOptions, TheEditorsKeepTheContinueCostAtMostTheGameCostAndWrapAsTheOperatorExpects) {
    std::vector<stEditCase> const cases = {
        {"GAME COST 19 and UP wraps to 1, the continue cost follows", 19, 19, 0, {UP}, 1, 1},
        {"GAME COST 1 and DOWN wraps to 19", 1, 1, 0, {DOWN}, 19, 1},
        {"GAME COST down below the continue cost takes it along", 3, 3, 0, {DOWN, DOWN}, 1, 1},
        {"equal costs and UP on CONTINUE COST raise both", 7, 7, 1, {UP}, 8, 8},
        {"19 and 19 and UP on CONTINUE COST gives 1 and keeps 19", 19, 19, 1, {UP}, 19, 1},
        {"CONTINUE COST 1 and DOWN gives the game cost", 6, 1, 1, {DOWN}, 6, 6},
        {"CONTINUE COST below the game cost moves alone", 9, 2, 1, {UP, UP}, 9, 4},
    };
    // In the first case DOWN, ENTER, UP, ENTER, UP, ENTER fall in frames 2 to 12. UP takes 19 over
    // the top to 1, and since the continue cost may not exceed the game cost it drops from 19 to 1
    // too. The third case steps 3, 2, 1 and pulls the continue cost down with it.
    for (stEditCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store and one counter, so each has to set its own starting costs;
        // the values left by the case before would otherwise carry over.
        SetCosts(c.game, c.next);
        m_inputs.clear();
        m_next = 2;
        EditRow(c.row, c.keys);
        LeaveFrom(c.row);
        stRun const run = RunPage();
        EXPECT_FALSE(run.overran);
        EXPECT_EQ(0, run.id);
        EXPECT_EQ(c.gameAfter, store()->m_param[TM_GAME_COST]);
        EXPECT_EQ(c.nextAfter, store()->m_param[TM_CONTINUE_COST]);
        // The same result is checked in the counter and in the file, because a commit has to reach
        // both and not just the store.
        EXPECT_EQ(c.gameAfter, coin()->getCost(clCoin::COST_PLAY));
        EXPECT_EQ(c.nextAfter, coin()->getCost(clCoin::COST_CONTINUE));
        EXPECT_EQ((std::vector<int>{c.gameAfter, c.nextAfter, 0}), CoinFileWords());
    }
}

TEST_F(CoinOptions, NothingIsCommittedWhileAValueChangesEnterCommitsAndExitCommitsTwice) {
    SetCosts(4, 4);
    Key(DOWN);                       // GAME COST
    int const open = Key(ENTER);
    int const up1 = Key(UP);
    int const up2 = Key(UP);
    int const confirm = Key(ENTER);
    int const back = Key(UP);        // EXIT
    Key(ENTER);
    std::map<int, int> commits;
    std::map<int, int> gameCost;
    std::map<int, int> costInCounter;
    // A frame's outcome is visible when the next one begins, so it is filed under frame - 1. Here
    // up1 is frame 6 and up2 is frame 8, and their entries hold 5 and 6.
    watch = [&](int frame) {
        commits[frame - 1] = Page::Commits();
        costInCounter[frame - 1] = coin()->getCost(clCoin::COST_PLAY);
        Page const* const page = LiveScreen<Page>();
        gameCost[frame - 1] = page != nullptr ? page->GameCost() : -1;
    };
    // The count of commits is static and carries on from earlier pages, so the test compares
    // differences from this starting value.
    int const before = Page::Commits();
    RunPage();
    int const after = Page::Commits();
    EXPECT_EQ(before, commits[open]);
    EXPECT_EQ(5, gameCost[up1]);
    EXPECT_EQ(6, gameCost[up2]);
    EXPECT_EQ(before, commits[up2]) << "a value only being changed is not committed";
    EXPECT_EQ(4, costInCounter[up2]) << "nor pushed into the coin counter";
    EXPECT_EQ(6, costInCounter[confirm]);
    EXPECT_EQ(before + 1, commits[confirm]);
    EXPECT_EQ(before + 1, commits[back]);
    // The three commits are the ENTER that confirms the value, the ENTER on EXIT and the end of
    // the page.
    EXPECT_EQ(before + 3, after) << "EXIT commits, and the page's end once more";
    EXPECT_EQ(6, coin()->getCost(clCoin::COST_PLAY));
}

TEST_F(CoinOptions, AHeldSwitchStepsAfterThirtyFramesAndThenEveryTwentyFirst) {
    SetCosts(2, 1);
    Key(DOWN);
    Key(ENTER);
    int const start = m_next;
    // UP is held from frame 6 to frame 80. The value steps at the press, then 49 frames and 70
    // frames after it. The next step would come at start + 91, after the release, so the value
    // ends at 2 + 3 = 5.
    for (int f = start; f < start + 75; ++f) m_inputs[f].select = -1;  // UP held
    // One released frame separates the held UP from the ENTER that confirms the value.
    m_next = start + 76;
    Key(ENTER);
    LeaveFrom(0);
    std::map<int, int> gameCost;
    watch = [&](int frame) {
        Page const* const page = LiveScreen<Page>();
        gameCost[frame - 1] = page != nullptr ? page->GameCost() : -1;
    };
    RunPage();
    EXPECT_EQ(3, gameCost[start]) << "the new press";
    EXPECT_EQ(3, gameCost[start + 48]);
    EXPECT_EQ(4, gameCost[start + 49]) << "the first held step";
    EXPECT_EQ(4, gameCost[start + 69]);
    EXPECT_EQ(5, gameCost[start + 70]) << "21 frames later";
    EXPECT_EQ(5, store()->m_param[TM_GAME_COST]);
}

TEST_F(CoinOptions, DefaultsShowGreenOtherValuesWhiteAndAnEditedValueBlinks) {
    SetCosts(4, 2, 0);
    Key(DOWN);
    Key(DOWN);                     // CONTINUE COST
    int const open = Key(ENTER);   // edited: 2 blinks red and white
    std::map<int, std::uint32_t> colour;
    // Row 1 is CONTINUE COST. The colour the page reports is recorded here and compared further
    // down with the pixels actually drawn.
    watch = [&](int frame) {
        Page const* const page = LiveScreen<Page>();
        colour[frame - 1] = page != nullptr ? page->ValueColour(1) : 0;
    };
    int const red = open + 10;     // blink counter restarted by the row change, below 30
    int const white = open + 33;   // 30 and above
    // Frame 3 follows the first DOWN and comes before ENTER opens an editor, so the values show in
    // their resting colours.
    int const idle = 3;
    for (int const f : {idle, red, white}) CaptureFrame(f);
    RunScreen(&SeqTestModeCoinOptionThread, open + 40);
    SavePicture(idle, "coin_options");

    float const x = 190.0f + Page::VALUE_DX;
    // Looks for a recorded line with this text at exactly this position. Exact float comparison
    // works because the expected positions are built from whole numbers and the page's own
    // offsets.
    auto drawn = [](std::string const& text, float px, float py) {
        for (auto const& line : nsTestMode::DrawnLines())
            if (line.text == text && line.pos.x == px && line.pos.y == py) return true;
        return false;
    };
    EXPECT_TRUE(drawn("COIN OPTIONS", LAYER_W / 2, 40.0f));
    EXPECT_TRUE(drawn("DEFAULT IN GREEN", LAYER_W / 2, 70.0f));
    EXPECT_TRUE(drawn("GAME COST", 190.0f, 130.0f));
    EXPECT_TRUE(drawn("EXIT", 190.0f, 240.0f));
    EXPECT_TRUE(drawn("4", x, 130.0f));
    EXPECT_TRUE(drawn("COIN(S) 1 CREDIT", 190.0f + Page::UNIT_DX, 160.0f));
    EXPECT_TRUE(drawn("OFF", x, 190.0f));

    // Pixels of a value: green and white ones.
    auto probe = [this](int frame, float y) {
        // Counts pixels in a box 35 wide and 21 high around the value and returns them as green,
        // white, red. The wide gap between the thresholds leaves blended edge pixels out of all
        // three counts.
        int green = 0, white = 0, redPx = 0;
        for (int py = static_cast<int>(y) - 10; py <= static_cast<int>(y) + 10; ++py) {
            for (int px = 565; px < 600; ++px) {
                stRGBA const p = At(frame, px, py);
                green += p.g > 150 && p.r < 90 && p.b < 90 ? 1 : 0;
                white += p.r > 150 && p.g > 150 && p.b > 150 ? 1 : 0;
                redPx += p.r > 150 && p.g < 90 && p.b < 90 ? 1 : 0;
            }
        }
        return std::vector<int>{green, white, redPx};
    };
    std::vector<int> const cost = probe(idle, 130.0f);
    std::vector<int> const next = probe(idle, 160.0f);
    std::vector<int> const freePlay = probe(idle, 190.0f);
    EXPECT_GT(cost[0], 10) << "GAME COST 4 is green";
    EXPECT_EQ(0, cost[1]);
    EXPECT_GT(next[1], 5) << "CONTINUE COST 2 is white";
    EXPECT_EQ(0, next[0]);
    EXPECT_GT(freePlay[0], 10) << "FREE PLAY OFF is green";

    EXPECT_EQ(nsTestMode::RED, colour[red]) << "edited, away from its default";
    EXPECT_EQ(nsTestMode::WHITE, colour[white]);
    // Pixel counts back up the reported colours: red pixels must be present in the red phase and
    // gone in the white one.
    EXPECT_GT(probe(red, 160.0f)[2], 5);
    EXPECT_EQ(0, probe(white, 160.0f)[2]);
    EXPECT_GT(probe(white, 160.0f)[1], 5);
}

TEST_F(CoinOptions, ConfirmedCostsDecideTheNextCreditCheckAndSurviveANewStore) {
    SetCosts(4, 4);
    // Two steps take the game cost from 4 to 2 and pull the continue cost from 4 to 2 as well,
    // which is why one DOWN on CONTINUE COST then gives 1.
    EditRow(0, {DOWN, DOWN});  // GAME COST 2
    Keys({DOWN});              // CONTINUE COST
    Key(ENTER);
    Keys({DOWN});              // 2 - 1
    Key(ENTER);
    LeaveFrom(1);
    RunPage();
    ASSERT_EQ((std::vector<int>{2, 1, 0}), CoinFileWords());

    // The counter is updated once with the board at 0 before coins arrive. The board's number is a
    // running total, so setting it to 1 and then to 2 gives one credit and then two.
    coin()->update();
    SetBoardCoins(1);
    coin()->update();
    ASSERT_EQ(1, coin()->getCoin(0));
    EXPECT_FALSE(coin()->checkCoin(0, clCoin::COST_PLAY)) << "one credit does not start a play";
    SetBoardCoins(2);
    coin()->update();
    ASSERT_EQ(2, coin()->getCoin(0));
    EXPECT_TRUE(coin()->checkCoin(0, clCoin::COST_PLAY)) << "two do";
    // checkCoin just asks and leaves the credits alone, while enoughCoin takes the cost: 2 credits
    // less a game cost of 2 leaves the 0 expected next.
    EXPECT_TRUE(coin()->enoughCoin(0, clCoin::COST_PLAY));
    EXPECT_EQ(0, coin()->getCoin(0));

    // FREE PLAY ON: a play without credits.
    m_inputs.clear();
    // The second run counts its frames from the start again, so the old script is dropped and the
    // cursor goes back to frame 2.
    m_next = 2;
    EditRow(2, {UP});
    LeaveFrom(2);
    RunPage();
    EXPECT_TRUE(coin()->isFreePlay());
    // The two credits were spent above, so with a cost of 2 this can succeed only through free
    // play.
    EXPECT_TRUE(coin()->checkCoin(0, clCoin::COST_PLAY));
    EXPECT_EQ((std::vector<int>{2, 1, 1}), CoinFileWords());

    clTestMode::destroyInstance();
    // The new store has not been given costs by SetCosts, so the values 2, 1 and 1 have to come
    // from the file.
    new clTestMode();
    EXPECT_EQ(2, store()->m_param[TM_GAME_COST]);
    EXPECT_EQ(1, store()->m_param[TM_CONTINUE_COST]);
    EXPECT_EQ(1, store()->m_param[TM_FREE_PLAY]);
}

TEST_F(CoinOptions, AStoredFreePlayOtherThanZeroShowsOnAndIsStoredBackAsOne) {
    // A free play value of 7 already counts as on. Leaving through EXIT commits the settings even
    // without an edit, and that commit writes the value back as 1.
    SetCosts(4, 4, 7);
    Key(ENTER);  // EXIT at once
    RunPage();
    EXPECT_TRUE(coin()->isFreePlay());
    EXPECT_EQ(1, store()->m_param[TM_FREE_PLAY]);
    EXPECT_EQ((std::vector<int>{4, 4, 1}), CoinFileWords());
}

TEST_F(CoinOptions, TheMainMenusFirstRowOpensThePage) {
    store()->m_main_cursor = clSeqTestModeThread::ROW_COIN_OPTIONS;
    Key(ENTER);  // opens the page, on EXIT
    // The gap from frame 2 to frame 12 gives the page time to open, so the second ENTER acts on
    // its EXIT row and not on the menu.
    m_next = 12;
    Key(ENTER);  // back to the menu, which the budget ends
    bool opened = false;
    // The page has gone again by the end of the run, so its presence has to be remembered while
    // the frames pass.
    watch = [&](int) { opened = opened || LiveScreen<Page>() != nullptr; };
    RunScreen(&SeqTestMode, 24);
    EXPECT_TRUE(opened);
    EXPECT_EQ(nullptr, LiveScreen<Page>());
}

}  // namespace
