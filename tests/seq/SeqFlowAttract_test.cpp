// The attract loop with scripted pages: the pass order, the dispatch of the pages' results, the
// end with a start or the test switch, and the fibers that live beside the pages.
#include "seq/SeqFlowAttract.h"

#include "seq/attract/clSeqAttractCommonThread.h"
#include "game/clAtractGame.h"
#include "network/clProtocolGameData.h"
#include "system/ApplicationFixture.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// What a scripted page does when it runs: its result, after one frame of its own.
enum emAction : int {
    // Returns the id of the step after the page's one frame. With the default id of 0 the loop
    // goes on to the next page of the pass.
    ACT_END = 0,         // returns the id
    ACT_TEST_SWITCH,     // the frame loop ends every fiber and the page returns 5
    ACT_CREDIT_START,    // the attract watcher took a play's credit and the page returns 23
};
// One scripted run of a page. The id counts only with ACT_END; the other two actions return fixed
// ids, which is why the scripts pair them with a 0.
struct stStep {
    int id = 0;
    emAction action = ACT_END;
};

// Page names in the order they ran. The tests compare it whole with the expected list, so it has
// to be cleared before each run that is checked.
std::vector<std::string> g_log;
// Steps still to be played, queued per page name. The keys must match the names passed to RunPage,
// because a misspelt key would leave the page unscripted and returning 0.
std::map<std::string, std::deque<stStep>> g_script;
int g_overlay_seen = 0;  // pages that ran while the overlay was held by the game object
std::vector<int> g_published_background;  // the own published attract background at each page

// Stands in for a page body: records what the page can observe on entry, plays one frame, then
// ends as its next queued step says. The overlay and the published background are read before the
// frame, so they show what the loop had set up by the time it called the page.
int RunPage(char const* name) {
    g_log.emplace_back(name);
    // Reading the byte as signed makes a published 0xFD show up as -3 and not as 253.
    g_published_background.push_back(
        static_cast<signed char>(clNet::getInstance()->getOwnGameData().get8(clProtocolGameData::ATTRACT_BG)));
    clApplication* const application = clApplication::getInstance();
    if (clGame::getInstance()->m_overlay != nullptr) {
        ++g_overlay_seen;
    }
    // A page with no steps left keeps this default, ACT_END with id 0, so tests script just the
    // pages that should do something else.
    stStep step;
    auto& queue = g_script[name];
    if (!queue.empty()) {
        step = queue.front();
        queue.pop_front();
    }
    clScriptedSequence::Script oneFrame = [](int frame) { return frame < 1; };
    application->RunSequence<clScriptedSequence>(&oneFrame);
    switch (step.action) {
        case ACT_TEST_SWITCH:
            // Ends the fibers before returning, so the loop gets the test mode id with its side
            // fibers already told to end.
            application->m_fibers.KillAll();
            return SEQ_ID_TEST_MODE;
        case ACT_CREDIT_START:
            // The flag stays set after the run. Tests that call the loop repeatedly therefore put
            // it back to false before each call.
            clCoin::getInstance()->setcheckCoinFlag(true);
            return SEQ_ID_START;
        default:
            return step.id;
    }
}

int GameOver() { return RunPage("game over"); }
int Logo() { return RunPage("logo"); }
int MakerLogo() { return RunPage("maker logo"); }
int LiveCamera() { return RunPage("live camera"); }
int Demo() { return RunPage("demo"); }
int Title() { return RunPage("title"); }
int Waiting() { return RunPage("waiting"); }

class SeqFlowAttractTest : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // The pointer is not kept: the tests reach the object through getInstance, and TearDown
        // removes it with destroyInstance.
        new clAtractGame(0);
        // Replaces the shared page table, so the real pages do not run. The entries are positional
        // and must keep this order.
        nsSeqFlowAttract::Pages() = {&GameOver, &Logo, &MakerLogo, &LiveCamera, &Demo, &Title, &Waiting};
        g_log.clear();
        g_script.clear();
        g_overlay_seen = 0;
        coin()->setcheckCoinFlag(false);
    }
    void TearDown() override {
        // The table outlives the fixture, so without this the scripted pages would stay in place
        // for later tests.
        nsSeqFlowAttract::Pages() = nsSeqFlowAttract::DefaultPages();
        // Lets the frame loop finish with ended fibers while the attract object still exists.
        ReapAll();
        clAtractGame::destroyInstance();
        ApplicationFixture::TearDown();
    }
    static void ReapAll() {
        for (int pass = 0; pass < 4; ++pass) {
            app()->m_fibers.Run();
        }
    }
    // Slots taken once the frame loop has reaped what ended.
    static int UsedSlots() {
        ReapAll();
        return app()->m_fibers.GetMember();
    }
    // Appends to the page's queue and does not replace it. Two calls for one page play one after
    // the other, and leftovers remain until g_script is cleared.
    static void Script(std::string const& page, std::vector<stStep> steps) {
        for (stStep const& s : steps) g_script[page].push_back(s);
    }
};

// The title's first run takes the credit, so each case covers a single pass. The page returns
// SEQ_ID_START, but the loop itself has to return SEQ_ID_NONE.
TEST_F(SeqFlowAttractTest, PagesRunInPassOrderAndCreditAndStartEndsTheLoopWithZero) {
    struct stCase {
        char const* name;
        bool firstCycle;
        bool afterPlay;
        bool skipMovies;
        std::vector<std::string> pages;
    };
    stCase const cases[] = {
        {"first pass after start-up", true, false, false, {"logo", "maker logo", "live camera", "demo", "title"}},
        {"later pass", false, false, false, {"maker logo", "live camera", "demo", "title"}},
        {"after a play", false, true, false, {"game over", "maker logo", "live camera", "demo", "title"}},
        {"movies skipped once", false, false, true, {"maker logo", "title"}},
    };
    for (stCase const& c : cases) {
        g_log.clear();
        g_script.clear();
        coin()->setcheckCoinFlag(false);
        // All three inputs are set in every round because the cases share one fixture. The
        // first-logo and skip flags must read false afterwards, which shows that each affects one
        // pass.
        game()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = c.firstCycle;
        game()->m_after_play = c.afterPlay;
        clAtractGame::getInstance()->m_skip_movies = c.skipMovies;
        Script("title", {{0, ACT_CREDIT_START}});
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowAttract()) << c.name;
        EXPECT_EQ(c.pages, g_log) << c.name;
        EXPECT_FALSE(game()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO]) << c.name;
        EXPECT_FALSE(clAtractGame::getInstance()->m_skip_movies) << c.name;
        EXPECT_FALSE(clAtractGame::getInstance()->m_active) << c.name;
        EXPECT_EQ(nullptr, game()->m_overlay) << c.name;
        EXPECT_EQ(0, UsedSlots()) << c.name << ": the merge and overlay fibers ended";
    }
}

// Each case scripts the pages that matter and lists the whole expected path. For example, 22 from
// the live camera leads to the waiting page, its SEQ_ID_TITLE leads to the title, and the credit
// there ends the loop with SEQ_ID_NONE; the demo is skipped.
TEST_F(SeqFlowAttractTest, PageResultsAreDispatched) {
    struct stCase {
        char const* name;
        std::vector<std::pair<std::string, std::vector<stStep>>> script;
        int result;
        std::vector<std::string> pages;
    };
    stCase const cases[] = {
        {"a coin on the maker logo goes straight to the title",
         {{"maker logo", {{SEQ_ID_TITLE}}}, {"title", {{0, ACT_CREDIT_START}}}},
         SEQ_ID_NONE,
         {"maker logo", "title"}},
        {"a cleared coin error runs the whole pass again",
         {{"live camera", {{SEQ_ID_COIN_ERROR_CLEARED}}}, {"title", {{0, ACT_CREDIT_START}}}},
         SEQ_ID_NONE,
         {"maker logo", "live camera", "maker logo", "live camera", "demo", "title"}},
        {"a full pass begins the next at its start",
         {{"title", {{0}, {0, ACT_CREDIT_START}}}},
         SEQ_ID_NONE,
         {"maker logo", "live camera", "demo", "title", "maker logo", "live camera", "demo", "title"}},
        {"a recruiting cabinet leads to the waiting screen, which ends with a coin",
         {{"live camera", {{22}}}, {"waiting", {{SEQ_ID_TITLE}}}, {"title", {{0, ACT_CREDIT_START}}}},
         SEQ_ID_NONE,
         {"maker logo", "live camera", "waiting", "title"}},
        {"credit and start on the waiting screen",
         {{"title", {{22}}}, {"waiting", {{0, ACT_CREDIT_START}}}},
         SEQ_ID_NONE,
         {"maker logo", "live camera", "demo", "title", "waiting"}},
        {"the test switch on the waiting screen",
         {{"demo", {{22}}}, {"waiting", {{0, ACT_TEST_SWITCH}}}},
         SEQ_ID_TEST_MODE,
         {"maker logo", "live camera", "demo", "waiting"}},
        {"the test switch on a page",
         {{"demo", {{0, ACT_TEST_SWITCH}}}},
         SEQ_ID_TEST_MODE,
         {"maker logo", "live camera", "demo"}},
        {"an id the loop does not handle is returned at once",
         {{"maker logo", {{SEQ_ID_LEAVE_TEST}}}},
         SEQ_ID_LEAVE_TEST,
         {"maker logo"}},
        {"a game-over page that ends with a cleared coin error",
         {{"game over", {{SEQ_ID_COIN_ERROR_CLEARED}}}},
         SEQ_ID_COIN_ERROR_CLEARED,
         {"game over"}},
    };
    for (stCase const& c : cases) {
        g_log.clear();
        g_script.clear();
        coin()->setcheckCoinFlag(false);
        game()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = false;
        // Derived from the expected path: a case that starts with "game over" needs the after-play
        // flag. The list must not be empty, since front() is called on it.
        game()->m_after_play = c.pages.front() == "game over";
        clAtractGame::getInstance()->m_skip_movies = false;
        for (auto const& [page, steps] : c.script) Script(page, steps);
        EXPECT_EQ(c.result, SeqFlowAttract()) << c.name;
        EXPECT_EQ(c.pages, g_log) << c.name;
        EXPECT_EQ(nullptr, game()->m_overlay) << c.name;
        EXPECT_EQ(0, UsedSlots()) << c.name << ": the merge and overlay fibers ended";
    }
}

TEST_F(SeqFlowAttractTest, EveryPageRunsWithTheOverlayAndTheStartPlaysTheStartSound) {
    // Adds the logo to the pass, so the overlay is checked on five pages.
    game()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = true;
    Script("title", {{0, ACT_CREDIT_START}});
    OneshotWatch sounds;
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowAttract());
    // Must be compared before the log is cleared below, because the overlay counter is reset only
    // in SetUp.
    EXPECT_EQ(static_cast<int>(g_log.size()), g_overlay_seen);
    sounds.Poll();
    EXPECT_EQ(nsSeqFlowAttract::START_ONESHOT, sounds.last());

    // The test switch ends the loop without it.
    g_log.clear();
    coin()->setcheckCoinFlag(false);
    // The first run used up the title's earlier step, so this one is next in the queue although
    // g_script was not cleared.
    Script("title", {{0, ACT_TEST_SWITCH}});
    OneshotWatch silent;
    EXPECT_EQ(SEQ_ID_TEST_MODE, SeqFlowAttract());
    EXPECT_EQ(0, silent.Poll());
}

// Two titles returning 0 take the count from 2 to 3 and from 3 to 0. The third ends with the start
// and the count stays at 0.
TEST_F(SeqFlowAttractTest, TheLoopCountRunsToThreeAndIsPublishedAfterEveryTitle) {
    app()->m_attract_count = 2;
    Script("title", {{0}, {0}, {0, ACT_CREDIT_START}});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowAttract());
    EXPECT_EQ(0, app()->m_attract_count) << "2, 3, then 0";
    EXPECT_EQ(0, static_cast<int>(net()->getOwnGameData().get8(clProtocolGameData::ATTRACT_LOOP_COUNT)));
}

TEST_F(SeqFlowAttractTest, AHundredPassesWithStartsAndTestSwitchesLeaveTheFiberSlotsAsTheyWere) {
    int const before = UsedSlots();
    emAction const endings[] = {ACT_CREDIT_START, ACT_TEST_SWITCH, ACT_END};
    for (int pass = 0; pass < 100; ++pass) {
        // Drops steps the previous pass did not reach; they would otherwise be played first in
        // this one.
        g_script.clear();
        coin()->setcheckCoinFlag(false);
        // The endings repeat every three passes and the pages every two, so six passes cover each
        // pairing. Pass 0 is a credit on the title, pass 1 a test switch with the live camera
        // scripted.
        emAction const ending = endings[pass % 3];
        char const* const page = pass % 2 == 0 ? "title" : "live camera";
        if (ending == ACT_END) {
            // The cleared coin error restarts the pass, and the same page takes the credit on its
            // second visit.
            Script(page, {{SEQ_ID_COIN_ERROR_CLEARED}, {0, ACT_CREDIT_START}});
        } else {
            Script(page, {{SEQ_ID_TITLE}, {0, ending}});
            // When the page is already the title, this queues the same two steps again behind the
            // first two.
            Script("title", {{SEQ_ID_TITLE}, {0, ending}});
        }
        int const id = SeqFlowAttract();
        EXPECT_TRUE(id == SEQ_ID_NONE || id == SEQ_ID_TEST_MODE) << pass;
        // Stops at the first pass that leaves a slot taken, since the later passes would just
        // repeat the same failure.
        ASSERT_EQ(before, UsedSlots()) << "pass " << pass;
    }
}

TEST_F(SeqFlowAttractTest, TheAttractBackgroundIsPublishedClampedToItsTwoCities) {
    struct stCase {
        int background;
        int published;
    };
    for (stCase const c : {stCase{5, 1}, stCase{-3, 0}, stCase{0, 0}, stCase{1, 1}}) {
        g_published_background.clear();
        coin()->setcheckCoinFlag(false);
        clAtractGame::getInstance()->m_state = c.background;
        // Ends the loop early, as the value of interest is already there when the first page runs.
        Script("maker logo", {{0, ACT_CREDIT_START}});
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowAttract()) << c.background;
        ASSERT_FALSE(g_published_background.empty());
        // Taken at the first page of the run, so the clamped value has to be published before any
        // page starts. The state itself must be clamped too: 5 becomes 1 and -3 becomes 0.
        EXPECT_EQ(c.published, g_published_background.front()) << c.background;
        EXPECT_EQ(c.published, clAtractGame::getInstance()->m_state) << c.background;
    }
}

// Cabinet 1 offers 2 and cabinet 2 offers 3. While neither is in the waiting state the first one
// found decides; once cabinet 2 is waiting, its 3 wins although cabinet 1 comes earlier.
TEST_F(SeqFlowAttractTest, TheWaitingChallengersValueIsTheOneOfTheFirstWaitingCabinetElseTheFirstFound) {
    net()->setTotalMachine(4);
    clProtocolGameData first;
    first.set8(clProtocolGameData::WAITING_CHALLENGERS, 2);
    first.set16(clProtocolGameData::JOIN_STATE, 4);
    net()->setPeerForTest(1, true, first);
    net()->setAllow(1);
    for (bool const waiting : {false, true}) {
        clProtocolGameData second;
        second.set8(clProtocolGameData::WAITING_CHALLENGERS, 3);
        second.set16(clProtocolGameData::JOIN_STATE, waiting ? nsSeqFlowAttract::JOIN_WAITING_CHALLENGERS : 4);
        net()->setPeerForTest(2, true, second);
        net()->setAllow(2);
        int const agreed = nsSeqFlowAttract::AgreedWaitingChallengers();
        // Slot 0 comes before the two peers, so its own value is expected if it counts as found;
        // otherwise cabinet 1 is the first, with 2.
        int const firstFound = net()->CheckFound(0) ? net()->getWaitingChallengers(0) : 2;
        EXPECT_EQ(waiting ? 3 : firstFound, agreed) << waiting;
    }
}

}  // namespace
