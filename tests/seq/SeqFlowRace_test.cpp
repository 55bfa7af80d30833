// The single and battle race flows over scripted pages: what they run, and that the car displays,
// the race scene's resources and their file-cache keys are released on every way out.
#include "seq/SeqFlowBattle.h"
#include "seq/SeqFlowSingle.h"

#include "SeqFlowScript.h"
#include "common/FileCacheTestUtil.h"
#include "common/clFileCacheManager.h"
#include "common/SeqCacheList.h"
#include "common/clFileSizeManager.h"
#include "data/sprite/sprite_data.h"
#include "effects/clCarResourceManager.h"
#include "network/clProtocolGameData.h"
#include "seq/util/clRaceSceneResourceManager.h"
#include "support/TempDir.h"
#include "system/ApplicationFixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tCalls = std::vector<std::string>;

class SeqFlowRace : public ApplicationFixture {
protected:
    // The directory is changed before the file managers are created, because the tests register
    // files by relative name. The four files really exist there, so registering them has something
    // to find.
    void SetUp() override {
        ApplicationFixture::SetUp();
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        new clFileSizeManager();
        new clFileCacheManager();
        for (int key : {3, 4, 5, 8}) filecachetest::WriteBytes(m_dir.file(File(key)), "bytes");
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        game()->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    }
    // The script goes first, while the application it works with still exists. The two resource
    // managers are there only if a flow failed to release them, hence the checks; removing them
    // keeps one failed test from upsetting the next.
    void TearDown() override {
        m_script.reset();
        if (clCarResourceManager::getInstance() != nullptr) clCarResourceManager::destroyInstance();
        if (clRaceSceneResourceManager::getInstance() != nullptr) clRaceSceneResourceManager::destroyInstance();
        clFileCacheManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        ApplicationFixture::TearDown();
        m_cwd.reset();
    }

    static std::string File(int key) { return "key" + std::to_string(key) + ".bin"; }
    // Enters each file under its own number as key, the number by which the flows later free it.
    // Key 3, for example, stands for "key3.bin".
    static void Register(std::vector<int> const& keys) {
        for (int key : keys) clFileCacheManager::getInstance()->entry(File(key).c_str(), key);
    }
    static bool Registered(int key) { return clFileCacheManager::getInstance()->isEntry(File(key).c_str()); }
    clFlowScript& script() { return *m_script; }

    // The race's keys registered while the flow runs, as the real screens register theirs.
    void RegisterOnTheWay() {
        // The single flow meets both pages, the battle flow only the entry list, so that page
        // registers the full set. Key 5 comes from the entry list alone.
        script().On("rule single", [] { Register({3, 4, 8}); });
        script().On("entry list", [] { Register({3, 4, 5, 8}); });
    }
    // The caller passes the keys because the flows differ: a single race has to free 3, 4 and 8,
    // while for a battle only 3 and 8 are checked.
    void ExpectReleased(char const* what, std::vector<int> const& keys) {
        EXPECT_EQ(nullptr, clCarResourceManager::getInstance()) << what;
        EXPECT_EQ(nullptr, clRaceSceneResourceManager::getInstance()) << what;
        for (int key : keys) EXPECT_FALSE(Registered(key)) << what << ": key " << key;
    }

    // Declared before m_cwd so that it is destroyed after it, when the directory is no longer the
    // current one.
    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clFlowScript> m_script;
};

TEST_F(SeqFlowRace, ASinglePlayRunsItsRuleScreenTheEntryListAndTheRaceAndReleasesEverything) {
    RegisterOnTheWay();
    // Noted from inside the race page. Afterwards both managers have to be gone, and that check
    // alone would also pass if they had never been created.
    bool carsDuringRace = false;
    bool sceneDuringRace = false;
    script().On("race single", [&] {
        carsDuringRace = clCarResourceManager::getInstance() != nullptr;
        sceneDuringRace = clRaceSceneResourceManager::getInstance() != nullptr;
    });
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowSingle(false));
    EXPECT_EQ((tCalls{"rule single", "entry list", "race single"}), script().calls());
    EXPECT_TRUE(carsDuringRace);
    EXPECT_TRUE(sceneDuringRace);
    EXPECT_EQ((std::vector<int>{game()->OwnEntry()}), script().m_car_displays) << "the present entries only";
    ExpectReleased("after the race", {3, 4, 8});
    EXPECT_TRUE(Registered(5)) << "the continue screen's files stay";
}

// With true the flow skips its rule screen, whose hook would have registered the keys. They are
// registered by hand, and the flow has to free them although none of its own pages added them.
TEST_F(SeqFlowRace, ASinglePlayAfterTheBattleRuleScreenRunsNoRuleScreenAndStillFreesItsKeys) {
    Register({3, 4, 8});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowSingle(true));
    EXPECT_EQ((tCalls{"entry list", "race single"}), script().calls());
    ExpectReleased("after the race", {3, 4, 8});
}

// The race's fiber is built before the entry list has finished, so an id from that page has to end
// a fiber that never ran. That is why one fiber is counted as built while the race page has no
// call, and why its slot is checked too.
TEST_F(SeqFlowRace, AnEntryListEndingWithAnIdEndsTheRaceBeforeItsFirstFrame) {
    struct stCase {
        char const* name;
        int id;
        bool battle;
    };
    for (stCase const c : {stCase{"single, test switch", SEQ_ID_TEST_MODE, false},
                           stCase{"single, coin error cleared", SEQ_ID_COIN_ERROR_CLEARED, false},
                           stCase{"battle, test switch", SEQ_ID_TEST_MODE, true},
                           stCase{"battle, dropped", SEQ_ID_BATTLE_ABORTED, true}}) {
        // Destroys the old script before the next one is built. Assigning the new one directly
        // would construct it first and run the old destructor afterwards.
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        RegisterOnTheWay();
        script().Ids("entry list", {c.id});
        EXPECT_EQ(c.id, c.battle ? SeqFlowBattle() : SeqFlowSingle(false)) << c.name;
        char const* const race = c.battle ? "race battle" : "race single";
        EXPECT_EQ(1, script().fibersBuilt(race)) << c.name;
        EXPECT_EQ(0, script().count(race)) << c.name << ": the race never had a turn";
        ExpectReleased(c.name, c.battle ? std::vector<int>{3, 8} : std::vector<int>{3, 4, 8});
        EXPECT_EQ(0, app()->m_fibers.GetMember()) << c.name << ": the race's slot is free again";
    }
}

// Makes each step fail in turn and expects the exception to reach the caller with the managers and
// keys already released. The rule screen throws while it runs; the entry list and the races throw
// while their fiber is being created.
TEST_F(SeqFlowRace, ASequenceThatThrowsLeavesNothingBehind) {
    struct stCase {
        char const* name;
        char const* page;
        bool battle;
    };
    for (stCase const c : {stCase{"single rule screen", "rule single", false},
                           stCase{"single entry list", "entry list", false},
                           stCase{"single race", "race single", false},
                           stCase{"battle entry list", "entry list", true},
                           stCase{"battle race", "race battle", true}}) {
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        std::string const page = c.page;
        // Register the keys, then throw from the page (a fiber's page throws from its build).
        script().On("rule single", [] { Register({3, 4, 8}); });
        if (page == "rule single") {
            script().On(page, [] {
                Register({3, 4, 8});
                throw std::runtime_error("page failed");
            });
        }
        // A copy of the pages in use, taken after the script was set up. Only one builder is
        // swapped, so the other pages keep following the script.
        stSeqFlowPages pages = SeqFlowPages();
        if (page != "rule single") {
            auto const build = page == "entry list" ? pages.m_create_entry_list
                                                    : (c.battle ? pages.m_create_race_battle : pages.m_create_race_single);
            // Calls the real builder first and throws afterwards, so the failure comes when a
            // fiber has already been made but the flow has not received it.
            auto throwing = [build]() -> clFiber* {
                Register({3, 4, 8});
                clFiber* const fiber = build();
                (void)fiber;
                throw std::runtime_error("no fiber");
            };
            if (page == "entry list") pages.m_create_entry_list = throwing;
            else if (c.battle) pages.m_create_race_battle = throwing;
            else pages.m_create_race_single = throwing;
        }
        stSeqFlowPages const* const previous = SetSeqFlowPages(&pages);
        EXPECT_THROW(c.battle ? SeqFlowBattle() : SeqFlowSingle(false), std::runtime_error) << c.name;
        // EXPECT_THROW takes the exception in, so this line is reached in every case. It has to
        // run before the local table goes out of scope.
        SetSeqFlowPages(previous);
        ExpectReleased(c.name, c.battle ? std::vector<int>{3, 8} : std::vector<int>{3, 4, 8});
        // A fiber made just before the throw may still hold its slot, so it is ended here. The
        // number of passes is limited so that a fiber that refuses to end cannot hang the test.
        app()->m_fibers.KillAll();
        for (int i = 0; i < 5 && app()->m_fibers.GetMember() != 0; ++i) app()->m_fibers.Run();
    }
}

// Without a slot the race cannot start, so the flow gives up with SEQ_ID_QUIT and does not show
// the entry list.
TEST_F(SeqFlowRace, NoFreeSlotForTheRaceReturnsOneWithEverythingReleased) {
    for (bool const battle : {false, true}) {
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        RegisterOnTheWay();
        script().m_no_slot_for_race = true;
        // The entry list never runs here, so its hook cannot register the keys. Without this line
        // the battle case would find nothing to release and pass for no reason.
        Register({3, 4, 8});
        EXPECT_EQ(SEQ_ID_QUIT, battle ? SeqFlowBattle() : SeqFlowSingle(false)) << battle;
        EXPECT_EQ(0, script().count("entry list")) << battle;
        ExpectReleased(battle ? "battle" : "single", battle ? std::vector<int>{3, 8} : std::vector<int>{3, 4, 8});
        EXPECT_EQ(0, app()->m_fibers.GetMember()) << battle;
    }
}

// The id is passed on unchanged by both flows, and the release has to happen just as after a
// normal end.
TEST_F(SeqFlowRace, ARaceEndingWithAnIdReleasesEverything) {
    for (bool const battle : {false, true}) {
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        RegisterOnTheWay();
        script().Ids(battle ? "race battle" : "race single", {SEQ_ID_BATTLE_ABORTED});
        EXPECT_EQ(SEQ_ID_BATTLE_ABORTED, battle ? SeqFlowBattle() : SeqFlowSingle(false)) << battle;
        ExpectReleased(battle ? "battle" : "single", battle ? std::vector<int>{3, 8} : std::vector<int>{3, 4, 8});
    }
}

TEST_F(SeqFlowRace, AfterTheRaceTheCarSelectFilesAreQueuedAgainAndThePinInputFilesOnlyWithoutPin) {
    // The first file of each screen's list stands for the list.
    std::string const carSelect = nsSeqSceneList::ListCarSelect[0].path;
    // The car select list holds paths, but this one holds ids that are looked up in ImageFileList.
    // Both files are written below so that they exist when the flow queues them.
    std::string const pinInput = ImageFileList[nsSeqSceneList::ListPinInput[0].id].fileName;
    filecachetest::WriteBytes(m_dir.file(carSelect), "car select");
    filecachetest::WriteBytes(m_dir.file(pinInput), "pin input");
    struct stCase {
        bool pin;
        bool battle;
    };
    for (stCase const c : {stCase{false, false}, stCase{true, false}, stCase{false, true}, stCase{true, true}}) {
        // Removes what the previous case queued. Otherwise the car select file would already be
        // registered when the next race starts.
        clFileCacheManager::getInstance()->freeAll();
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        game()->m_use_pin = c.pin;
        // Starts as true, so the check below also fails if the race page never ran to overwrite
        // it.
        bool registeredBeforeRace = true;
        script().On(c.battle ? "race battle" : "race single", [&] {
            registeredBeforeRace = clFileCacheManager::getInstance()->isEntry(carSelect.c_str());
        });
        EXPECT_EQ(SEQ_ID_NONE, c.battle ? SeqFlowBattle() : SeqFlowSingle(true));
        EXPECT_FALSE(registeredBeforeRace) << c.pin << c.battle;
        EXPECT_TRUE(clFileCacheManager::getInstance()->isEntry(carSelect.c_str())) << c.pin << c.battle;
        EXPECT_EQ(!c.pin, clFileCacheManager::getInstance()->isEntry(pinInput.c_str())) << c.pin << c.battle;
    }
}

// A cabinet counts only if its bit is in the mask and it was found on the link, and the total
// including this one picks the counter. Mask 0x7 with two others found makes three players; the
// same mask with one found makes two. Mask 0x1 names this cabinet alone, so nothing is counted
// although three others are linked.
TEST_F(SeqFlowRace, ABattleCountsTheFoundLinkedCabinetsOfItsMask) {
    struct stCase {
        unsigned mask;
        int found;  // linked cabinets 1..found are found besides this one
        int two, three, four;
    };
    for (stCase const c : {stCase{0x3, 1, 1, 0, 0}, stCase{0x7, 2, 0, 1, 0}, stCase{0xF, 3, 0, 0, 1},
                           stCase{0x7, 1, 1, 0, 0}, stCase{0x1, 3, 0, 0, 0}}) {
        // A new link for each case, as peers would otherwise stay: the fourth case expects one
        // other cabinet and would still see the three set up by the third.
        clNet::destroyInstance();
        new clNet();
        net()->setPcbId(0);
        // Cabinet 0 is this one, so it is allowed but gets no peer data. The others need both to
        // count as found.
        for (int pcb = 0; pcb <= c.found; ++pcb) {
            if (pcb > 0) net()->setPeerForTest(pcb, true, clProtocolGameData());
            net()->setAllow(pcb);
        }
        // The expected values are absolute counts, so the counters have to start from zero in each
        // case.
        clTestMode::getInstance()->m_param.fill(0);
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        game()->m_battle_bits = static_cast<uint8_t>(c.mask);
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowBattle());
        EXPECT_EQ(c.two, clTestMode::getInstance()->Count(TM_VS2_COUNT)) << c.mask << " " << c.found;
        EXPECT_EQ(c.three, clTestMode::getInstance()->Count(TM_VS3_COUNT)) << c.mask << " " << c.found;
        EXPECT_EQ(c.four, clTestMode::getInstance()->Count(TM_VS4_COUNT)) << c.mask << " " << c.found;
    }
}

}  // namespace
