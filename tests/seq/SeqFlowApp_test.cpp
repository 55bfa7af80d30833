// The play cycle over scripted pages: the order of the pages of a credit, the operator's
// bookkeeping, the dummy ghost ids, the choice between single play and a battle, and a battle
// dropped by the link.
#include "seq/clSeqFlowApp.h"

#include "SeqFlowScript.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "game/ghost/clGhostManager.h"
#include "network/clProtocolGameData.h"
#include "game/clAtractGame.h"
#include "seq/continue/clGhostSave.h"
#include "support/TempDir.h"
#include "common/FileCacheTestUtil.h"
#include "system/ApplicationFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using tCalls = std::vector<std::string>;

// Fixture of the flow tests: SeqFlowApp itself is real, while clFlowScript stands in for its
// pages. A test hangs actions on a page by name with On, chooses the ids a page returns with Ids,
// runs SeqFlowApp and then reads the recorded calls and the counters. The managers are singletons,
// so the hooks and the flow work on the same game, link and bookkeeping state.
class SeqFlowApp_ : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        // From here on relative paths lead into the test's own directory, so the save files
        // written by the bookkeeping do not touch another test's.
        m_cwd = std::make_unique<ScopedWorkingDirectory>(m_dir.path());
        new clAtractGame(0);
        // A cabinet without the camera device: the photo shot still runs.
        new clConfig();
        // This changes the live configuration object, so it has to follow its construction.
        clConfig::getInstance()->USE_CAMERA_DEVICE = false;
        new clGhostManager();
        new clFileSizeManager();
        new clFileCacheManager();
        test()->m_param[TM_PCB_ID] = 1;
        ResetLink();
        for (char const* dir : {"save0/testmode", "save1/testmode"}) {
            boost::filesystem::create_directories(m_dir.file(dir));
        }
        // The old script has to be gone before the next one is built: a plain assignment from
        // make_unique would construct the new one while the old still lives. The loops over cases
        // below do the same.
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
    }
    void TearDown() override {
        // The script's hooks capture the fixture and reach the managers through it, so the script
        // goes before any of them.
        m_script.reset();
        clFileCacheManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        clGhostManager::destroyInstance();
        clConfig::destroyInstance();
        clAtractGame::destroyInstance();
        ApplicationFixture::TearDown();
        // The working directory is given back last, so that relative paths still lead into the
        // temporary directory while the managers and the base fixture are taken down.
        m_cwd.reset();
    }

    static clTestMode* test() { return clTestMode::getInstance(); }
    clFlowScript& script() { return *m_script; }
    // This cabinet is cabinet 0 on the link, and its player is entry 0 of the game.
    stGamePlayer& own() { return game()->m_entry[0]; }

    // Each race lasts these seconds, in order.
    void RaceLengths(std::vector<double> lengths, std::string const& race = "race single") {
        // The hook is a copyable function object; list and position sit behind shared pointers, so
        // all copies go on from the same position after the helper has returned.
        auto shared = std::make_shared<std::vector<double>>(std::move(lengths));
        auto next = std::make_shared<std::size_t>(0);
        script().On(race, [this, shared, next] {
            // Moving the script's clock inside the race page is what gives the race its length. A
            // race beyond the end of the list moves it by nothing.
            if (*next < shared->size()) script().m_clock += (*shared)[(*next)++];
        });
    }
    // The continue page answers, in order: continue or not.
    void Continues(std::vector<bool> answers) {
        auto shared = std::make_shared<std::vector<bool>>(std::move(answers));
        auto next = std::make_shared<std::size_t>(0);
        script().On("continue", [this, shared, next] {
            // Once the answers are used up the result is false and the position stays put, so a
            // credit ends even if a test lists too few answers. A test without this helper leaves
            // m_continue to the flow.
            game()->m_continue = *next < shared->size() && (*shared)[(*next)++];
        });
    }
    // Linked cabinets 1-3 as the link reports them: found, and with their battle entry.
    void Peer(int pcb, bool battleEntry) {
        clProtocolGameData record;
        // Bit 7 of the FLAGS byte carries the battle entry, the sign by which the flow tells a
        // cabinet that wants a battle from one that is merely found.
        record.setBit(clProtocolGameData::FLAGS, 7, battleEntry);
        net()->setPeerForTest(pcb, true, record);
        net()->setAllow(pcb);
    }
    // A fresh link on which this cabinet is cabinet 0 and no other cabinet is found.
    void ResetLink() {
        // Building a new link drops the peers, their records and the observer a former case may
        // have left, which would otherwise decide the next case's choice between single play and
        // battle.
        clNet::destroyInstance();
        new clNet();
        net()->setPcbId(0);
        net()->setAllow(0);
    }
    int counter(int position) const { return test()->m_param[static_cast<std::size_t>(position)]; }

    // Declared before the working directory guard, so that the directory outlives the guard when
    // the members are destroyed in reverse order.
    TempDir m_dir;
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
    std::unique_ptr<clFlowScript> m_script;
};

TEST_F(SeqFlowApp_, ACreditWithoutContinueRunsThePagesInOrderAndEndsNormally) {
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    // With no answers given and no peers on the link, this is the plain path: one pass from the
    // attract loop to the continue page, with the single player's rule and race pages.
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule single", "entry list", "race single", "continue"}),
              script().calls());
    EXPECT_TRUE(game()->m_after_play) << "the next attract loop opens with the game-over page";
    EXPECT_FALSE(game()->m_attract_flag[clGame::ATTRACT_FIRST_LOGO]);
    EXPECT_FALSE(net()->getOwnGameData().isPlay());
    EXPECT_EQ(0, app()->m_fibers.GetMember());
}

TEST_F(SeqFlowApp_, AContinueRunsTheNextPlayAtOnceWithoutTheAttractLoop) {
    // Two answers make two plays: the first sends the flow back to the select menu, the second
    // ends the credit.
    Continues({true, false});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule single", "entry list", "race single", "continue",
                      "select menu", "photo shot", "rule single", "entry list", "race single", "continue"}),
              script().calls());
}

TEST_F(SeqFlowApp_, AnIdOfAPageEndsTheCallWithIt) {
    struct stCase {
        char const* page;
        int id;
        char const* last;  // the last page called
    };
    // The cases walk through the pages in playing order. Each makes one page return an id other
    // than SEQ_ID_NONE, and the flow must hand that id to its caller without calling a later page.
    for (stCase const c : {stCase{"attract", 21, "attract"}, stCase{"select menu", 5, "select menu"},
                           stCase{"photo shot", 52, "photo shot"}, stCase{"rule single", 5, "rule single"},
                           stCase{"entry list", 5, "entry list"}, stCase{"race single", 52, "race single"},
                           stCase{"continue", 5, "continue"}}) {
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        script().Ids(c.page, {c.id});
        EXPECT_EQ(c.id, SeqFlowApp()) << c.page;
        EXPECT_EQ(c.last, script().calls().back()) << c.page;
        // The single race's fiber is built by the time the entry list runs. Leaving at the entry
        // list gives 1 built, 0 run and 1 ended, so 1 - 0 - 1 = 0; leaving at the race gives 1 - 1
        // - 0 = 0, and the pages before the entry list give 0 - 0 - 0.
        EXPECT_EQ(0, script().fibersBuilt("race single") - script().count("race single") -
                         (std::string(c.page) == "entry list" ? 1 : 0))
            << c.page << ": every race built either ran or was ended with the entry list";
    }
}

TEST_F(SeqFlowApp_, BookkeepingOfACreditIsKeptInWholeSeconds) {
    struct stCredit {
        char const* name;
        std::vector<double> lengths;   // s, each play's race
        std::vector<bool> continues;   // the answer of each continue page
        std::vector<int> courses;      // chosen in each select menu
        std::vector<int> gearboxes;    // 1 AT, 2 MT
        std::vector<int> views;        // the view each race ended in
        // Despite its name, sum is the value expected in TM_PLAY_SECONDS, which holds the last
        // play's seconds: 40 after races of 100 and 40. The running total over the plays, here
        // 140, is total.
        int plays, continues_, total, sum, single, chicago, london, newYork, at, mt, firstPerson, thirdPerson;
    };
    // The last credit shows where the fractions go: 61.9, 30.5 and 12.25 are cut to 61, 30 and 12
    // before they are added, which gives 103. Cutting the exact total of 104.65 would give 104.
    std::vector<stCredit> const credits = {
        {"one play", {100.0}, {false}, {2}, {1}, {2}, 1, 0, 100, 100, 1, 0, 1, 0, 1, 0, 0, 1},
        {"two plays, one continue", {100.0, 40.0}, {true, false}, {1, 4}, {1, 2}, {1, 2},
         2, 1, 140, 40, 2, 1, 0, 1, 1, 1, 1, 1},
        {"three plays, fractions truncated", {61.9, 30.5, 12.25}, {true, true, false}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1},
         3, 2, 61 + 30 + 12, 12, 3, 3, 0, 0, 0, 3, 3, 0},
    };
    for (stCredit const& c : credits) {
        test()->m_param.fill(0);
        // The wipe before it also cleared the cabinet id that SetUp had stored, so it is set
        // again.
        test()->m_param[TM_PCB_ID] = 1;
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        // The game clock's seconds far beyond what a 32-bit float holds to the second.
        script().m_clock = 2.0e11;
        // Around the start value 2.0e11 neighbouring 32-bit floats lie 16384 apart, so a race of
        // 40 s would be lost if the clock were kept or subtracted as a float.
        RaceLengths(c.lengths);
        Continues(c.continues);
        auto play = std::make_shared<std::size_t>(0);
        // The menu hook runs once per play and sets what that play is counted under. Its index
        // moves on with each call, so courses, gearboxes and views need one entry for each play of
        // the credit.
        script().On("select menu", [this, &c, play] {
            game()->m_course = c.courses[*play];
            own().m_transmission = c.gearboxes[*play];
            game()->m_info_meter.eView = c.views[*play];
            ++*play;
        });
        ASSERT_EQ(SEQ_ID_NONE, SeqFlowApp()) << c.name;
        EXPECT_EQ(c.plays, counter(TM_PLAY_COUNT)) << c.name;
        EXPECT_EQ(c.continues_, counter(TM_CONTINUE_COUNT)) << c.name;
        EXPECT_EQ(c.total, test()->TotalPlayTime()) << c.name;
        EXPECT_EQ(c.sum, counter(TM_PLAY_SECONDS)) << c.name;
        EXPECT_EQ(c.single, counter(TM_SINGLE_COUNT)) << c.name;
        EXPECT_EQ(c.chicago, counter(TM_COURSE_CHICAGO)) << c.name;
        EXPECT_EQ(c.london, counter(TM_COURSE_LONDON)) << c.name;
        EXPECT_EQ(c.newYork, counter(TM_COURSE_NEW_YORK)) << c.name;
        EXPECT_EQ(0, counter(TM_COURSE_SAN_FRANCISCO)) << c.name;
        EXPECT_EQ(c.at, counter(TM_TRANS_AT)) << c.name;
        EXPECT_EQ(c.mt, counter(TM_TRANS_MT)) << c.name;
        EXPECT_EQ(c.firstPerson, counter(TM_VIEW_FIRST_PERSON)) << c.name;
        EXPECT_EQ(c.thirdPerson, counter(TM_VIEW_THIRD_PERSON)) << c.name;
        for (int position : {TM_VS2_COUNT, TM_VS3_COUNT, TM_VS4_COUNT}) {
            EXPECT_EQ(0, counter(position)) << c.name;
        }
        // The end of the credit saved them: a store made now reads the same counts.
        clTestMode* const live = test();
        // The singleton pointer is cleared so that a second store can be built next to the live
        // one and fill itself from the saved files.
        clTestMode::sm_instance = nullptr;
        {
            // Inside this block test() no longer leads to the live store. The checks are EXPECTs,
            // which go on after a failure; an ASSERT would leave the test before the pointer is
            // put back.
            clTestMode const fresh;
            EXPECT_EQ(c.plays, fresh.m_param[TM_PLAY_COUNT]) << c.name;
            EXPECT_EQ(c.sum, fresh.m_param[TM_PLAY_SECONDS]) << c.name;
            EXPECT_EQ(c.total, fresh.TotalPlayTime()) << c.name;
            EXPECT_EQ(c.london, fresh.m_param[TM_COURSE_LONDON]) << c.name;
            EXPECT_EQ(c.mt, fresh.m_param[TM_TRANS_MT]) << c.name;
            EXPECT_EQ(live->m_course_play_total, fresh.m_course_play_total) << c.name;
        }
        // Put back after the fresh store is destroyed, since the next credit and TearDown reach
        // the live one through this pointer.
        clTestMode::sm_instance = live;
    }
}

TEST_F(SeqFlowApp_, ABattleOfThreeLinkedCabinetsCountsOnlyTheThreeCabinetCounter) {
    // Two peers with their entry set, together with this cabinet, make the three of the battle.
    Peer(1, true);
    Peer(2, true);
    // The rule screen leaves the three cabinets in the battle and moves on from its join state.
    script().On("rule battle", [this] {
        // 0x7 has bits 0, 1 and 2 set, one per cabinet; the three set bits are what selects
        // TM_VS3_COUNT below.
        game()->m_battle_bits = 0x7;
        game()->m_scene = 20;
    });
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule battle", "entry list", "race battle", "continue"}),
              script().calls());
    EXPECT_EQ(0, counter(TM_VS2_COUNT));
    EXPECT_EQ(1, counter(TM_VS3_COUNT));
    EXPECT_EQ(0, counter(TM_VS4_COUNT));
    EXPECT_EQ(0, counter(TM_SINGLE_COUNT));
}

TEST_F(SeqFlowApp_, BattleOrSingleFollowsTheLinkGroupTheFoundCabinetsTheirEntryAndTheNoBattleFlag) {
    struct stCase {
        char const* name;
        bool agreed;
        int peers;           // found linked cabinets besides this one
        bool peersEnter;     // they show their battle entry
        bool noBattle;
        bool battle;
        // The expected partner count includes this cabinet: one entering peer gives 2, two give 3,
        // and a single play gives 0.
        int partners;
    };
    // The first two cases meet all conditions. Each of the others breaks one of them, so a
    // condition dropped from the choice shows up as a battle in its own case.
    for (stCase const c : {stCase{"two cabinets entering", true, 1, true, false, true, 2},
                           stCase{"three cabinets entering", true, 2, true, false, true, 3},
                           stCase{"alone on the link", true, 0, true, false, false, 0},
                           stCase{"the other cabinet does not enter", true, 1, false, false, false, 0},
                           stCase{"the link group disagrees", false, 1, true, false, false, 0},
                           stCase{"no battle for the rest of the credit", true, 1, true, true, false, 0}}) {
        // The peers of the previous case have to go, or the case of being alone on the link would
        // still find them.
        ResetLink();
        for (int pcb = 1; pcb <= c.peers; ++pcb) Peer(pcb, c.peersEnter);
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        // Set while the attract page runs, so that the choice made after it sees the case's values
        // whatever the flow did to the flags at its start.
        script().On("attract", [this, c] {
            game()->m_link_group_agreed = c.agreed;
            app()->m_no_battle = c.noBattle;
        });
        game()->m_link_group_agreed = c.agreed;
        int partners = -1;
        // Read while the entry list runs, when the choice has been made and the race is still to
        // come. The start value -1 would show that the page was not reached.
        script().On("entry list", [this, &partners] { partners = app()->m_battle_partners; });
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp()) << c.name;
        EXPECT_EQ(c.battle ? 1 : 0, script().count("rule battle")) << c.name;
        EXPECT_EQ(c.battle ? 1 : 0, script().count("race battle")) << c.name;
        EXPECT_EQ(c.battle ? 0 : 1, script().count("race single")) << c.name;
        EXPECT_EQ(c.partners, partners) << c.name;
    }
}

TEST_F(SeqFlowApp_, TheNextPlayWaitsOnlyWhilePartnersOfTheLastBattleAreStillDeciding) {
    struct stCase {
        char const* name;
        bool partnerEnters;   // the partner shows its battle entry again
        int partnerOldMask;   // the partner's published previous battle mask
        int waits;
    };
    // The wait needs both signs at once: the partner's old mask still names the battle (0x3,
    // cabinets 0 and 1) and its new entry is missing. The second case takes away the missing
    // entry, the third the mask.
    for (stCase const c : {stCase{"the partner is still deciding", false, 0x3, 1},
                           stCase{"the partner entered again", true, 0x3, 0},
                           stCase{"the partner left the last battle", false, 0, 0}}) {
        ResetLink();
        Peer(1, true);
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        script().On("rule battle", [this] {
            game()->m_battle_bits = 0x3;
            game()->m_scene = 20;
        });
        // The battle race leaves its mask as the previous battle's; then the partner decides.
        script().On("race battle", [this, c] {
            // Both sides of the finished battle are set up here: this cabinet's own old mask, and
            // a new record that replaces the entering one Peer had put in place.
            game()->m_battle_bits_old = 0x3;
            clProtocolGameData record;
            record.setBit(clProtocolGameData::FLAGS, 7, c.partnerEnters);
            record.set8(clProtocolGameData::BATTLE_PCB_BIT_OLD, static_cast<std::uint8_t>(c.partnerOldMask));
            net()->setPeerForTest(1, true, record);
        });
        // One continue, so there is one point at which the flow can wait; the second answer ends
        // the credit.
        Continues({true, false});
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp()) << c.name;
        EXPECT_EQ(c.waits, script().count("continue wait")) << c.name;
        // The old mask may not outlive the credit, or the next credit's first play could wait for
        // a battle of an earlier player.
        EXPECT_EQ(0, game()->m_battle_bits_old) << c.name;
    }
}

TEST_F(SeqFlowApp_, ABattleDroppedInTheRaceRestartsTheCreditSingleWithItsBookkeepingUndone) {
    Peer(1, true);
    // A start value other than 0 shows that the dropped play is taken back by itself and that the
    // counter is not simply cleared.
    test()->m_param[TM_COURSE_LONDON] = 7;
    script().On("select menu", [this] { game()->m_course = enGameCourseId_London; });
    // The battle race ends with the aborted id while its hook marks the link as lost; the flow
    // answers by going on, and does not return this id to its caller.
    script().Ids("race battle", {SEQ_ID_BATTLE_ABORTED});
    script().On("race battle", [this] { app()->m_link_lost[0] = true; });
    // 6 goes into the coin file, then the value in memory is changed to 2 without a save. Finding
    // 6 at the end shows that the file was read again after the drop.
    test()->m_param[TM_TOTAL_COIN] = 6;
    test()->SaveCoin();
    test()->m_param[TM_TOTAL_COIN] = 2;
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule battle", "entry list", "race battle",
                      "select menu", "photo shot", "rule single", "entry list", "race single", "continue"}),
              script().calls())
        << "no continue page after the dropped battle";
    // 7 plus the one single play that replaces the battle makes 8; counting the dropped play as
    // well would make 9.
    EXPECT_EQ(8, counter(TM_COURSE_LONDON)) << "the dropped battle's play is not counted";
    EXPECT_EQ(1, counter(TM_PLAY_COUNT));
    EXPECT_EQ(1, counter(TM_SINGLE_COUNT));
    EXPECT_EQ(6, counter(TM_TOTAL_COIN)) << "the coin totals are reloaded from coin.bin";
}

// The race link of a battle gave up after the race's end, where its network-error request ends
// nothing: the next battle of the credit is not ended by it at the frame loop's first check.
TEST_F(SeqFlowApp_, ARequestLeftStandingByABattlesRaceDoesNotEndTheNextBattle) {
    Peer(1, true);
    // One entry per battle, so the first serves as the reference for the second, which follows the
    // race that left the request standing.
    std::vector<bool> aborted;  // per battle rule screen: ended by the frame loop's first check
    script().On("rule battle", [this, &aborted] {
        game()->m_battle_bits = 0x3;
        // The scene is set to 15 for the check and to 20 afterwards. The check is made by hand at
        // this point because the scripted page does not run the real screen's frames.
        game()->m_scene = 15;
        app()->NetConnectionError(nullptr);
        aborted.push_back(app()->m_battle_aborted);
        game()->m_scene = 20;
    });
    // The request is raised in the race page after the first battle's check, so it can show in the
    // second battle's check alone, unless the flow clears it in between.
    script().On("race battle", [this] { app()->m_force_link_error = true; });
    Continues({true, false});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ(2, script().count("race battle"));
    // A request that survived would turn the second entry into true, while the count of two battle
    // races shows that both battles were really played.
    EXPECT_EQ((std::vector<bool>{false, false}), aborted);
}

TEST_F(SeqFlowApp_, ABattleDroppedOnTheRuleScreenRestartsTheCreditSingle) {
    Peer(1, true);
    script().Ids("rule battle", {SEQ_ID_BATTLE_ABORTED});
    // The drop comes before the entry list, so neither that page nor a battle race appears in the
    // first pass. The credit goes on from the select menu without another attract loop.
    script().On("rule battle", [this] { app()->m_link_lost[0] = true; });
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule battle", "select menu", "photo shot",
                      "rule single", "entry list", "race single", "continue"}),
              script().calls());
}

TEST_F(SeqFlowApp_, ABattleRuleScreenEndingWhileThePlayWasSetBackToSingleRunsTheSingleRaceWithoutItsRuleScreen) {
    Peer(1, true);
    // The page returns normally but leaves the mode at single, so what decides the pages after it
    // is the mode found then, not the choice made before the rule screen.
    script().On("rule battle", [this] { game()->m_mode = enGameMode_Single; });
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((tCalls{"attract", "select menu", "photo shot", "rule battle", "entry list", "race single", "continue"}),
              script().calls());
    EXPECT_EQ(1, counter(TM_SINGLE_COUNT));
}

TEST_F(SeqFlowApp_, BattleEntryIsWithdrawnOnlyAfterFiftyPlaysWithoutTheLinkGroupsAgreement) {
    Peer(1, true);
    game()->m_link_group_agreed = false;
    // All publications of the link in order. Name and value are kept together because the test
    // depends on which of two fields was published last.
    std::vector<std::pair<std::string, int>> published;
    net()->setOwnChangeObserverForTest([&published](char const* field, int value) { published.emplace_back(field, value); });
    std::vector<bool> withdrawnBeforeMenu;
    // Index of the first publication made after the previous select menu, so each menu looks at
    // its own play's stretch.
    std::size_t playStart = 0;
    script().On("attract", [this] { game()->m_link_group_agreed = false; });
    script().On("select menu", [&] {
        // Withdrawn: published after the play's own setSingle(false).
        bool withdrawn = false;
        // The order within the stretch decides: a battleEntry of 0 that comes before the play's
        // single of 0 belongs to the end of the previous play and is cancelled by it; one that
        // comes after it counts as the withdrawal.
        for (std::size_t i = playStart; i < published.size(); ++i) {
            if (published[i].first == std::string("single") && published[i].second == 0) withdrawn = false;
            if (published[i].first == std::string("battleEntry") && published[i].second == 0) withdrawn = true;
        }
        withdrawnBeforeMenu.push_back(withdrawn);
        playStart = published.size();
    });
    // 51 times yes and a final no make 52 plays, two beyond the limit, so the withdrawal is seen
    // at play 51 and again at play 52.
    std::vector<bool> answers(52, true);
    answers.back() = false;
    Continues(answers);
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    ASSERT_EQ(52u, withdrawnBeforeMenu.size());
    for (std::size_t play = 0; play < 50; ++play) EXPECT_FALSE(withdrawnBeforeMenu[play]) << "play " << play + 1;
    // The list counts from 0: entries 0 to 49 are plays 1 to 50, and entry 50 is the first play
    // past the limit.
    EXPECT_TRUE(withdrawnBeforeMenu[50]) << "play 51";
    EXPECT_TRUE(withdrawnBeforeMenu[51]) << "play 52";
    // The observer writes into a local vector, so it is taken off the link before that vector goes
    // out of scope.
    net()->setOwnChangeObserverForTest(nullptr);
}

TEST_F(SeqFlowApp_, DummyIdsComeFromTheSavedNextIdAndSkipThoseOfStoredPinPlayers) {
    int const serial = test()->GetCabinetSerial();
    struct stCase {
        char const* name;
        int saved;
        std::vector<int> stored;  // dummy ids of stored PIN players
        int chosen;
        int savedAfter;
    };
    // The ids run from 100000 to 109999 and wrap round. A saved 0 or 250000 lies outside and
    // starts at 100000. With 100000 to 100004 stored, five ids are passed over, 100005 is drawn
    // and 100006 is saved as the next.
    for (stCase const& c : {stCase{"nothing saved", 0, {}, 100000, 100001},
                            stCase{"the range's last id", 109999, {}, 109999, 100000},
                            stCase{"after the last id comes the first", 109999, {109999}, 100000, 100001},
                            stCase{"stored ones are skipped", 0, {100000, 100001, 100002, 100003, 100004}, 100005, 100006},
                            stCase{"a saved id beyond the range", 250000, {}, 100000, 100001}}) {
        // A new store without players, so that the ids stored by one case are not skipped in the
        // next.
        clGhostManager::destroyInstance();
        new clGhostManager();
        int number = 1;
        for (int const dummy : c.stored) {
            stGhostPinPlayerData record;
            // Each record gets its own player number, so the stored players differ in their main
            // id as well as in their dummy id.
            record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, number++, serial);
            record.m_dummy = clGhostId(clGhostId::TYPE_DMY, dummy, serial);
            clGhostManager::getInstance()->addPinPlayerData(record);
        }
        test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD] = c.saved;
        ASSERT_TRUE(test()->SaveDummyGhostId());
        // -1 in memory after the save makes sure that the draw takes its start from the file and
        // not from what the case left in memory.
        test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD] = -1;
        clGhostId const id = SeqFlowNextDummyGhostId();
        EXPECT_EQ(clGhostId(clGhostId::TYPE_DMY, c.chosen, serial), id) << c.name;
        EXPECT_EQ(c.savedAfter, test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD]) << c.name;
        // Overwritten once more, so that the value read below can come from nothing but the file
        // the draw has saved.
        test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD] = -1;
        ASSERT_TRUE(test()->LoadDummyGhostId());
        EXPECT_EQ(c.savedAfter, test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD]) << c.name << ": saved";
    }
}

TEST_F(SeqFlowApp_, APlayerWithoutPinGetsADummyIdOnceACreditAndAPinPlayerNone) {
    struct stCase {
        char const* name;
        bool pin;
        int expectedSerial;  // of the own entry's dummy id after the credit
        int savedAfter;
    };
    // Three plays draw one id: 100000 is used and 100001 saved. A draw per play would end at
    // 100003. The PIN player's file keeps its 0.
    for (stCase const c : {stCase{"without PIN", false, 100000, 100001}, stCase{"with PIN", true, 0, 0}}) {
        test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD] = 0;
        ASSERT_TRUE(test()->SaveDummyGhostId());
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        Continues({true, true, false});
        std::vector<int> published;
        // Whether the player has a PIN is settled in the select menu, so the flow can choose about
        // the dummy id only after that page.
        script().On("select menu", [this, c] { game()->m_use_pin = c.pin; });
        // The photo shot is the first page after the menu, and the id must already be in the own
        // entry by then.
        script().On("photo shot", [this, &published] {
            published.push_back(static_cast<int>(own().m_dummy.m_serial.get()));
        });
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp()) << c.name;
        EXPECT_EQ((std::vector<int>(3, c.expectedSerial)), published) << c.name << ": the continuing player keeps it";
        EXPECT_EQ(c.savedAfter, test()->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD]) << c.name;
    }
}

// New PIN players and players without PIN draw their serials from two counters kept side by side
// in one file: drawing one kind never moves or resets the other.
TEST_F(SeqFlowApp_, PinSerialsAndDummyIdsCountOnFromTheirOwnCounters) {
    // The two kinds of draw, which use one word of the file each: the first word counts PIN
    // serials, the second dummy ids.
    enum emDraw { PIN, DUMMY };
    struct stCase {
        char const* name;
        std::array<int32_t, 2> saved;  // the file's two words before the draws
        std::vector<emDraw> draws;
        std::vector<int> serials;  // the serial of each draw
        std::array<int32_t, 2> savedAfter;
    };
    // The last case tells the ranges apart: the PIN counter goes from 123456 to 123457 unhindered,
    // while the dummy counter gives its last id 109999, wraps to 100000 and saves 100001.
    std::vector<stCase> const cases = {
        {"both counters new", {0, 0}, {PIN, DUMMY, PIN, DUMMY, PIN}, {0, 100000, 1, 100001, 2}, {3, 100002}},
        {"dummies between two PIN players", {41, 100007}, {PIN, DUMMY, DUMMY, PIN}, {41, 100007, 100008, 42},
         {43, 100009}},
        {"a PIN counter beyond the dummy range", {123456, 109999}, {DUMMY, PIN, DUMMY}, {109999, 123456, 100000},
         {123457, 100001}},
    };
    int const cabinet = test()->GetCabinetSerial();
    for (stCase const& c : cases) {
        test()->m_dummy_ghost_id = c.saved;
        ASSERT_TRUE(test()->SaveDummyGhostId()) << c.name;
        std::vector<int> serials;
        for (emDraw const draw : c.draws) {
            test()->m_dummy_ghost_id = {-1, -1};  // every draw reads the file
            // The two draws come from different code, the continue page's save and the flow, so
            // the cases show that each writes back the other's word unchanged.
            serials.push_back(draw == PIN ? nsContinue::clGhostSave::NextPinSerial(cabinet)
                                          : static_cast<int>(SeqFlowNextDummyGhostId().m_serial.get()));
        }
        EXPECT_EQ(c.serials, serials) << c.name;
        // Wiped again, so the comparison is made with the saved file and not with what the last
        // draw left in memory.
        test()->m_dummy_ghost_id = {-1, -1};
        ASSERT_TRUE(test()->LoadDummyGhostId()) << c.name;
        EXPECT_EQ(c.savedAfter, test()->m_dummy_ghost_id) << c.name;
    }
}

// The select menu loads the car's dress-up progress from the PIN player's record; each PIN play
// then moves it on by one.
TEST_F(SeqFlowApp_, ThePinPlayAdvancesTheDressUpProgressOneToThirtySix) {
    struct stCase {
        int before;
        int after;
    };
    // The step follows before % 36 + 1: 0 gives 1, 35 gives 36, and 36 wraps to 1, so the value 0
    // of a new player does not come back.
    for (stCase const c : {stCase{0, 1}, stCase{1, 2}, stCase{35, 36}, stCase{36, 1}}) {
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        // The progress is set inside the menu, as the real page would load it; this credit has one
        // play, so it moves by one step.
        script().On("select menu", [this, c] {
            game()->m_use_pin = true;
            game()->m_dressup_progress = c.before;
        });
        EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
        EXPECT_EQ(c.after, game()->m_dressup_progress) << c.before;
    }
}

TEST_F(SeqFlowApp_, AStoredPinPlayerWhoContinuesIsCoveredWithTheWhiteMaskBeforeTheSelectMenu) {
    // The digits are kept as the numbers 0 to 9, not as characters.
    char const pin[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 1, test()->GetCabinetSerial());
    for (std::size_t i = 0; i < 12; ++i) record.m_pin[i] = pin[i];
    // The record has to be in the store before the flow runs, since being a stored player is what
    // sets this case apart from the one without PIN.
    clGhostManager::getInstance()->addPinPlayerData(record);
    clFader const* const fader = clGraphics::getInstance()->getFader();
    ASSERT_NE(nullptr, fader);
    std::vector<bool> blackAtMenu;
    // The fader is read first and the PIN entered after it. The first menu therefore opens with
    // the player still unknown and black, and the second, after the continue, with the stored
    // player and white.
    script().On("select menu", [this, &blackAtMenu, fader, &pin] {
        EXPECT_EQ(0.0f, fader->getTarget()) << "covered";
        blackAtMenu.push_back(fader->isBlack());
        game()->m_use_pin = true;
        clGame::SetStGamePlayerPinCode(&own(), pin);
    });
    Continues({true, false});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    EXPECT_EQ((std::vector<bool>{true, false}), blackAtMenu);
}

TEST_F(SeqFlowApp_, APlayerWithoutPinWhoContinuesIsCoveredWithTheBlackMask) {
    clFader const* const fader = clGraphics::getInstance()->getFader();
    std::vector<bool> blackAtMenu;
    script().On("select menu", [&] { blackAtMenu.push_back(fader->isBlack()); });
    Continues({true, false});
    EXPECT_EQ(SEQ_ID_NONE, SeqFlowApp());
    // The same two plays as in the test before, but without a PIN, so the cover stays black at the
    // second menu too.
    EXPECT_EQ((std::vector<bool>{true, true}), blackAtMenu);
}

TEST_F(SeqFlowApp_, FiftyCreditsLeaveTheFiberSlotsAndTheCachedFilesAsTheFirstDid) {
    // Files with a few bytes in the working directory, so that the cache entries made by the pages
    // below have something to refer to.
    for (char const* file : {"k1.bin", "k2.bin", "k3.bin", "k4.bin", "k5.bin", "k7.bin", "k8.bin"}) {
        filecachetest::WriteBytes(m_dir.file(file), "bytes");
    }
    auto entry = [](char const* file, int key) { clFileCacheManager::getInstance()->entry(file, key); };
    // Declared outside the loop because the menu hook reads it by reference.
    int scenario = 0;
    std::vector<int> slots;
    std::vector<int> entries;
    for (int credit = 0; credit < 50; ++credit) {
        scenario = credit % 4;
        // The peer of the dropped-battle scenario has to go, or the following credits would become
        // battles too.
        ResetLink();
        m_script.reset();
        m_script = std::make_unique<clFlowScript>();
        // The hooks enter files on different pages, so that a credit which ends early or plays
        // twice leaves from a different set of cached files than a plain one.
        script().On("select menu", [&] {
            entry("k1.bin", 1);
            entry("k2.bin", 2);
            entry("k7.bin", 7);
            if (scenario == 3) test()->m_test_request = false;
        });
        script().On("photo shot", [&] { entry("k3.bin", 3); entry("k4.bin", 4); entry("k8.bin", 8); });
        script().On("race single", [&] { entry("k5.bin", 5); });
        script().On("race battle", [&] { entry("k5.bin", 5); app()->m_link_lost[0] = true; });
        // Four ways through a credit take turns. Credit 0 is the plain single play, and it is the
        // reference for all the others.
        switch (scenario) {
            case 0: break;                                   // single
            case 1: Continues({true, false}); break;         // single with a continue
            case 2:                                           // battle dropped, then single
                Peer(1, true);
                script().Ids("race battle", {SEQ_ID_BATTLE_ABORTED});
                break;
            // The entry list returns the test mode's id when the race has already been built, so
            // this way out also has to end a fiber that did not run.
            case 3: script().Ids("entry list", {SEQ_ID_TEST_MODE}); break;  // test switch mid-play
        }
        int const id = SeqFlowApp();
        EXPECT_EQ(scenario == 3 ? SEQ_ID_TEST_MODE : SEQ_ID_NONE, id) << "credit " << credit;
        slots.push_back(app()->m_fibers.GetMember());
        entries.push_back(clFileCacheManager::getInstance()->getEntryCount());
    }
    // Compared with the first credit, not with the one before, so a leak of one slot or file per
    // credit shows from credit 1 on and grows. The cache may hold entries as long as their number
    // stays the same.
    for (std::size_t credit = 1; credit < slots.size(); ++credit) {
        EXPECT_EQ(slots[0], slots[credit]) << "credit " << credit;
        EXPECT_EQ(entries[0], entries[credit]) << "credit " << credit;
    }
    // For the slots equality is not enough: the first credit itself must have left none taken.
    EXPECT_EQ(0, slots[0]);
}

}  // namespace
