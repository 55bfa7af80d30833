/*
 * Runs the cabinet from its attract screens through one credit and returns the id of the next
 * sequence. SeqFlowApp resets the shared state, runs the attract, then hands over to RunCredit,
 * which repeats Play while the player continues or a lost link calls for another play. The steps
 * share their state through the singletons (game, net, application, test mode), so their order
 * matters: each one reads what earlier ones left there. Screens and clocks are reached through
 * SeqFlowPages(). An id other than SEQ_ID_NONE from a screen stops the play and travels up to the
 * caller, except a battle abort, which is turned into SEQ_ID_NONE.
 */
#include "seq/clSeqFlowApp.h"

#include "common/SeqCache.h"
#include "common/clConfig.h"
#include "common/clFader.h"
#include "common/clFileCacheManager.h"
#include "common/clGroundColl.h"
#include "common/clImageResourceManager.h"
#include "game/clAutoPilotInput.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clNet.h"
#include "seq/SeqFlowAttract.h"
#include "seq/SeqFlowBattle.h"
#include "seq/SeqFlowFunctions.h"
#include "seq/SeqFlowPages.h"
#include "seq/SeqFlowRaceSteps.h"
#include "seq/SeqFlowSingle.h"
#include "game/clAtractGame.h"
#include "seq/clSeqContinueWaitThread.h"
#include "seq/clSeqFotaviShotThread.h"
#include "seq/clSeqRaceSingleThread.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clGraphics.h"
#include "system/clKickback.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

#include <cstdint>
#include <ctime>

namespace {

// Keys that tag file cache entries, so that the files of one screen or phase can be freed together
// with FreeFileCacheKey.
constexpr int KEY_CAR_SELECT = 1;
constexpr int KEY_PIN_INPUT = 2;
constexpr int KEY_PRE_RACE = 3;  // a battle's award screen and photo consent
constexpr int KEY_AFTER_RACE = 5;
constexpr int KEY_GAME_OVER = 6;
constexpr int KEY_MENU_TIPS = 7;
constexpr int KEY_ENTRY_LIST = 8;
// Written both as the game's scene and as the join state on the net while the battle rule screen
// runs.
constexpr int JOIN_BATTLE_RULE = 14;
// How many dummy ghost numbers belong to one configured offset: offset 2 owns 20000 to 29999.
constexpr int DUMMY_RANGE = 10000;
// Plays in a row without the link group's agreement before this cabinet stops offering a battle.
constexpr int NO_LINK_PLAYS = 50;
constexpr std::uint32_t ALL_KINDS = clFileCacheManager::TYPE_ALL;

// The result buffer of the PIN search before the select menu; never read back.
stGhostPinPlayerData temp_ghost;

// Where one play goes after its race and continue screen.
enum class enPlayEnd { NEXT_PLAY, END_CHECK };

// The game object must exist before any step here runs: it is dereferenced unchecked, while the
// net, test mode, coin and fader may be null and are tested.
clGame& Game() { return *clGame::getInstance(); }

stGamePlayer& OwnEntry(clGame& game) {
    return game.m_entry[static_cast<std::size_t>(nsSeqFlowRace::OwnEntryIndex(game))];
}

// With `black` false the mask is white. Does nothing while there is no graphics object or fader.
void CoverScreen(bool black) {
    clGraphics* const graphics = clGraphics::getInstance();
    if (clFader* const fader = graphics != nullptr ? graphics->getFader() : nullptr) {
        fader->setFade(1.0f, 0.0f, 0.0f, black);
    }
}

// Called after a screen has ended, so that the next one is not left under a mask. Both places that
// handle an aborted battle leave it out.
void ClearScreen() {
    clGraphics* const graphics = clGraphics::getInstance();
    if (clFader* const fader = graphics != nullptr ? graphics->getFader() : nullptr) {
        fader->setFade(1.0f, 1.0f, 0.0f, true);
    }
}

void Count(int position) {
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->AddCount(position, 1);
    }
}

// The whole file cache is dropped: a battle that ends early leaves nothing of its scenes loaded.
void ResetFileCacheAndTips() {
    nsSeqFlowRace::ResetFileCache();
    FreeFileCacheKey(KEY_MENU_TIPS);
}

// Accepts null, which EndOfCredit relies on. BeginPlay sets the play and single flags the other
// way round when the next play starts.
void PublishPlayOver(clNet* net) {
    if (net == nullptr) {
        return;
    }
    net->setPlay(false);
    net->setSingle(true);
    net->setBattleEntry(false);
}

// Leaves nothing of the last credit standing before the attract. The coin flag is cleared here so
// that SeqFlowApp, which reads it after the attract, sees only a flag raised since this call.
void StartOfCall() {
    Game().ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    if (clNet* const net = clNet::getInstance()) {
        PublishPlayOver(net);
        net->setBattlePcbBit(0);
        net->setBattlePcbBitOld(0);
        net->setNextExtract(0);
        net->setBattle(false);
    }
    netConnectSetting();
    clApplication::getInstance()->SetCoinFlag(false);
}

// Clears the game a second time, because the attract has used it since StartOfCall. The wheel is
// powered only under the JAMMA flag, and EndOfCredit switches it off under the same flag.
void StartOfCredit() {
    Game().ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    clApplication::getInstance()->SetCoinFlag(false);
    if (clSystemQ7::sm_jamma_flag) {
        if (clKickback* const wheel = clKickback::getInstance()) wheel->onPower();
    }
    clGroundColl::setGround(nullptr, nullptr);
    if (clTestMode* const testMode = clTestMode::getInstance()) testMode->SetSubBookKeeping();
}

// Seconds of the game clock since the play began, whole; 0 when the clock went back.
std::int64_t PlaySeconds(clTestMode const& testMode) {
    std::int64_t const elapsed = SeqFlowPages().m_date_seconds() - testMode.m_play_start_seconds;
    return elapsed > 0 ? elapsed : 0;
}

// Whole wall-clock seconds since the play began; 0 when the clock went back.
std::int64_t WallPlaySeconds(clTestMode const& testMode) {
    double const elapsed = SeqFlowPages().m_wall_seconds() - testMode.m_play_start_time;
    // The cast drops the fraction: 95.8 seconds count as 95.
    return elapsed > 0.0 ? static_cast<std::int64_t>(elapsed) : 0;
}

// Runs at the start of every play, continued ones included, so elapsed times measure one play and
// not the credit. Each start value must be compared with the clock it came from:
// m_play_start_seconds with the date seconds, m_play_start_time with the wall seconds.
void RecordPlayStart() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    testMode->m_play_start_seconds = SeqFlowPages().m_date_seconds();
    testMode->m_play_start_date = clDateTime();
    testMode->m_play_start_clock = std::clock();
    testMode->m_play_start_time = SeqFlowPages().m_wall_seconds();
}

// Called at most once for a play, from CountContinue or from EndOfCredit; a second call would add
// the same seconds to the total again.
void RecordPlayEnd(clTestMode& testMode) {
    testMode.m_play_end_date = clDateTime();
    testMode.m_play_end_clock = std::clock();
    testMode.AddTotalPlayTime(WallPlaySeconds(testMode));
}

// Battle entry of this play: a battle dropped earlier in the credit undoes its bookkeeping and
// keeps the rest of the credit single.
void DecideBattleEntry(int& noLinkPlays) {
    clApplication& application = *clApplication::getInstance();
    clGame& game = Game();
    clNet* const net = clNet::getInstance();
    // Tested first, so a lost link outranks whatever the link group reports. m_no_battle, set at
    // the end of this branch, is what makes ChooseBattle refuse a battle later in the same credit.
    if (application.m_link_lost[0] || application.m_link_lost[1]) {
        if (net != nullptr) {
            net->setBattleEntry(false);
            net->setPlay(false);
        }
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->SetMainBookKeeping();
            testMode->LoadCoin();
        }
        game.m_battle_bits = 0;
        game.m_battle_bits_old = 0;
        if (net != nullptr) {
            net->setBattlePcbBit(0);
            net->setBattlePcbBitOld(0);
        }
        application.m_no_battle = true;
    } else if (!game.m_link_group_agreed) {
        ++noLinkPlays;
        // With the limit at 50, the 51st such play in a row is the first to withdraw the entry;
        // until then it is left as it stands. The count lives in RunCredit, so each credit starts
        // it at 0.
        if (noLinkPlays > NO_LINK_PLAYS && net != nullptr) net->setBattleEntry(false);
    } else if (net == nullptr || net->getFoundCount() <= 1) {
        // A found count of 1 means there is no partner. The run of plays without agreement is not
        // reset here, only where an entry is really made.
        if (net != nullptr) net->setBattleEntry(false);
    } else {
        net->setBattleEntry(true);
        noLinkPlays = 0;
    }
}

void BeginPlay(int& noLinkPlays) {
    clGame& game = Game();
    if (clTestMode* const testMode = clTestMode::getInstance()) testMode->SaveClockDifference();
    game.m_after_play = true;
    if (clCoin* const coin = clCoin::getInstance()) coin->setcheckCoinFlag(false);
    RecordPlayStart();
    // A network-error request left standing by an earlier battle (its race link gave up after the
    // race's end, where nothing answers it) would end this play's battle at its first check.
    clApplication::getInstance()->m_force_link_error = false;
    // Each play starts out as a battle. ChooseBattle turns the mode to single when the conditions
    // are not met, and RaceAndContinue branches on it.
    game.m_mode = enGameMode_Battle;
    // Only the current bits are cleared. m_battle_bits_old must last until WaitForLastBattle has
    // used it as its mask; Play clears it after that.
    game.m_battle_bits = 0;
    game.ClearEntryCar(false);
    game.m_pin_play = false;
    game.m_pin_registered = false;
    game.m_attract_flag[clGame::ATTRACT_FIRST_LOGO] = false;
    if (clAtractGame* const attract = clAtractGame::getInstance()) attract->m_skip_movies = false;
    clNet* const net = clNet::getInstance();
    if (net != nullptr) {
        net->setPlay(true);
        net->setSingle(false);
    }
    // Has to follow setPlay(true): on a lost link it sets the play flag back to false, and the
    // opposite order would undo that.
    DecideBattleEntry(noLinkPlays);
    if (net != nullptr) net->setBattlePcbBit(0);
    NetClearAttractFlags();
    clApplication::getInstance()->m_coin_changed_in_sync = false;
    game.m_new_pin_flags.fill(false);
}

// A PIN player who continues and is in the store comes back under the white mask.
void CoverBeforeMenu() {
    clGame& game = Game();
    clGhostManager const* const store = clGhostManager::getInstance();
    // The store is searched only for a continuing player; on a first play the test stops at
    // m_continue and the mask is black.
    bool const stored = game.m_continue && store != nullptr &&
                        store->searchByPin(reinterpret_cast<char const*>(OwnEntry(game).m_pin.data()), temp_ghost);
    CoverScreen(!stored);
}

// Reads the tips in ahead of the select menu. They stay cached beyond the menu, so each way out of
// the play has to free KEY_MENU_TIPS; a new early return needs the same call.
void EntryMenuTips() {
    if (Game().m_continue) FreeFileCacheKey(KEY_GAME_OVER);
    clFileCacheManager* const cache = clFileCacheManager::getInstance();
    if (cache != nullptr) cache->convert(ALL_KINDS, -1);
    nsSeqCache::EntrySeqTips(false, KEY_MENU_TIPS);
    nsSeqCache::EntrySeqTips(true, KEY_MENU_TIPS);
    if (cache != nullptr) {
        cache->loadWait(KEY_MENU_TIPS);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
}

void PublishOwnEntry() {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    clGame& game = Game();
    // An own index outside the entries falls back to entry 0, so the array is never read out of
    // bounds.
    int const own = game.m_own_pcb >= 0 && game.m_own_pcb < clGame::ENTRY_COUNT ? game.m_own_pcb : 0;
    stGamePlayer const& entry = game.m_entry[static_cast<std::size_t>(own)];
    net->setJoinCarId(entry.m_car_id);
    net->setJoinBodyColorId(entry.m_parts.m_color);
    net->setJoinVinylId(entry.m_parts.m_vinyl);
    net->setJoinAeroId(entry.m_parts.m_aero);
    net->setJoinFinId(entry.m_parts.m_fin);
    net->setJoinWingId(entry.m_parts.m_wing);
    net->setJoinBonnetId(entry.m_parts.m_bonnet);
    net->setJoinWheelId(entry.m_parts.m_wheel);
    net->setJoinPinCode(reinterpret_cast<char const*>(entry.m_pin.data()));
    // The dummy id is read from the entry, so Play must have stored a new one before it calls this
    // function.
    net->setDummyGhostId(&entry.m_dummy);
    net->setCourse(static_cast<unsigned char>(game.m_course));
}

// Runs after the select menu, because course, parts and transmission are read from what the game
// holds by then. It comes before the race, so a play whose battle is dropped later is counted too.
void CountPlay() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    clGame& game = Game();
    stGamePlayer const& entry = OwnEntry(game);
    ++testMode->m_course_play_total;
    testMode->AddCount(clTestMode::CourseCounter(game.m_course), 1);
    testMode->SetBookKeeping5SetParam(entry.m_parts);
    testMode->SetBookKeeping6Wheel(entry.m_parts.m_wheel);
    testMode->SetBookKeeping6Sticker(entry.m_parts.m_vinyl);
    testMode->CarIdAndPinJude();
    // Every value other than MT counts as automatic.
    testMode->AddCount(entry.m_transmission == enGameTransmission_MT ? TM_TRANS_MT : TM_TRANS_AT, 1);
}

// Partners of the last battle still deciding whether to continue: wait for them.
int WaitForLastBattle() {
    clNet const* const net = clNet::getInstance();
    clGame const& game = Game();
    if (clApplication::getInstance()->m_link_lost[0] || net == nullptr) {
        return SEQ_ID_NONE;
    }
    // With one cabinet or none found the mask is 0, so partners who have left the link are not
    // waited for.
    unsigned const mask = net->getFoundCount() <= 1 ? 0u : game.m_battle_bits_old;
    if (clSeqContinueWaitThread::CountDecided(mask).Settled()) {
        return SEQ_ID_NONE;
    }
    int const id = SeqFlowPages().m_continue_wait();
    // The screen is cleared only after a normal end; with another id the caller leaves the play.
    if (id == SEQ_ID_NONE) ClearScreen();
    return id;
}

// Battle when the link group agrees, two or more found cabinets want one and no battle of this
// credit was dropped; otherwise single.
bool ChooseBattle() {
    clNet* const net = clNet::getInstance();
    clApplication& application = *clApplication::getInstance();
    clGame& game = Game();
    int entries = 0;
    if (net != nullptr && net->getFoundCount() > 1) {
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            // Both tests are needed: an entry flag counts only for a cabinet that is found now.
            // With three found and two of them entered, entries is 2 and a battle is possible;
            // with one entered the play is single.
            if (net->CheckFound(pcb) && net->isBattleEntry(pcb)) ++entries;
        }
    }
    application.m_battle_partners = game.m_link_group_agreed ? entries : 0;
    if (game.m_link_group_agreed && entries >= 2 && !application.m_no_battle) {
        // The mode is not touched on this path: it is still the battle mode BeginPlay set.
        return true;
    }
    // Going single also withdraws the entry on the net and sets m_battle_partners back to 0, which
    // may have just received a count, for instance when m_no_battle alone forbids the battle.
    game.m_mode = enGameMode_Single;
    if (net != nullptr) {
        net->setSingle(true);
        net->setBattleEntry(false);
    }
    application.m_battle_partners = 0;
    return false;
}

// The battle rule screen with the award screens read ahead. 0: the race follows (*ruleShown set);
// 25: the battle was dropped; else the id to return.
int PrepareBattle(bool& ruleShown) {
    clGame& game = Game();
    nsSeqFlowRace::EntryAwardScreen(game, KEY_PRE_RACE);
    nsSeqCache::EntrySeqFotaviYN(KEY_PRE_RACE);
    nsSeqCache::EntrySeqEntryList2DCache(KEY_ENTRY_LIST);
    // The award, photo consent and entry list files are queued above and start loading here, so
    // that they load while the rule screen is up.
    if (clFileCacheManager* const cache = clFileCacheManager::getInstance()) {
        cache->loadWait(-1);
        cache->startLoad(clFileCacheManager::SPLIT_NONE);
    }
    // Scene, join state and battle flag are set before the rule screen starts, so they already
    // hold during its first frame.
    game.m_scene = JOIN_BATTLE_RULE;
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_BATTLE_RULE);
        net->setBattle(true);
    }
    int const id = SeqFlowPages().m_game_rule_battle();
    FreeFileCacheKey(KEY_MENU_TIPS);
    if (id == SEQ_ID_NONE) {
        ClearScreen();
        // Set only when the rule screen ended normally; RaceAndContinue passes it on to
        // SeqFlowSingle.
        ruleShown = true;
        return id;
    }
    if (id != SEQ_ID_BATTLE_ABORTED) ClearScreen();
    // No race follows on this path, so the files read ahead for it are dropped along with the rest
    // of the cache.
    ResetFileCacheAndTips();
    return id;
}

// Reads the view the meter holds once the race is over. Views other than in-car and chase are not
// counted.
void CountView() {
    int const view = Game().m_info_meter.eView;
    if (view == EPlayView_InCar) Count(TM_VIEW_FIRST_PERSON);
    if (view == EPlayView_Chase) Count(TM_VIEW_THIRD_PERSON);
}

// Must run before the continue screen. The continue is skipped only if the coin slot is in error
// and the credit is too small: at a cost of 2 with 1 coin in, a jam sets the flag, while with 2
// coins in it stays false because the play is already paid. Without a coin object `error` is
// false, so the pointer is not followed.
void MarkCoinErrorAtContinue() {
    clCoin const* const coin = clCoin::getInstance();
    bool const error = coin != nullptr && (coin->getError(0) == clCoin::ERROR_JAM || q7JvioGetServiceError());
    Game().m_skip_continue = error && coin->getCoin(0) < coin->getCost(clCoin::COST_PLAY);
}

// Closes the books of the finished play when another follows in the same credit; EndOfCredit
// counts the last play instead. The net flags stay at play over until BeginPlay sets them again.
void CountContinue() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode != nullptr) {
        testMode->AddCount(TM_CONTINUE_COUNT, 1);
        testMode->AddCount(TM_PLAY_COUNT, 1);
        RecordPlayEnd(*testMode);
        testMode->SaveClockDifference();
    }
    if (clNet* const net = clNet::getInstance()) {
        PublishPlayOver(net);
        net->setNextExtract(0);
    }
    netConnectSetting();
}

int EndOfCredit() {
    if (clSystemQ7::sm_jamma_flag) {
        if (clKickback* const wheel = clKickback::getInstance()) wheel->waitOffPower();
    }
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        // The counters and the play time have to be updated before the saves below, or this play
        // would be missing from what they write.
        testMode->AddCount(TM_PLAY_COUNT, 1);
        // Whole seconds in integers: a float of the clock's total seconds cannot hold them.
        testMode->AddCount(TM_PLAY_SECONDS, static_cast<int>(PlaySeconds(*testMode)));
        RecordPlayEnd(*testMode);
        testMode->SavePowerTime();
        testMode->SaveParamBK1();
        testMode->SaveParamBK2();
        testMode->SaveParamBK3();
        testMode->SaveParamBK4();
        testMode->SaveParamBK5();
        testMode->SaveParamBK6();
        testMode->SavePowerTime();
        testMode->SaveCoin();
        testMode->SaveClockDifference();
    }
    clApplication::getInstance()->SetCoinFlag(false);
    clNet* const net = clNet::getInstance();
    PublishPlayOver(net);
    // Forgets the partners of the last battle, so that the next credit does not wait for their
    // decision.
    Game().m_battle_bits_old = 0;
    if (net != nullptr) {
        net->setBattlePcbBitOld(0);
        net->setNextExtract(0);
    }
    return SEQ_ID_NONE;
}

// The race of one play, the continue screen and what follows them. *id: the id to return, when
// not 0.
enPlayEnd RaceAndContinue(bool ruleShown, int& id) {
    clGame& game = Game();
    if (game.m_mode == enGameMode_Single) {
        Count(TM_SINGLE_COUNT);
        game.m_mode2 = enGameMode_Single;
        id = SeqFlowSingle(ruleShown);
    } else {
        game.m_mode2 = enGameMode_Battle;
        if (clNet* const net = clNet::getInstance()) net->setBattle(true);
        id = SeqFlowBattle();
        if (id == SEQ_ID_BATTLE_ABORTED) {
            FreeFileCacheKey(KEY_AFTER_RACE);
            FreeFileCacheKey(KEY_MENU_TIPS);
            // The abort id must not reach RunCredit, which would return it to its caller. As
            // SEQ_ID_NONE with END_CHECK it leads to another play if m_link_lost[0] is set, and
            // otherwise to the end of the credit.
            id = SEQ_ID_NONE;
            return enPlayEnd::END_CHECK;
        }
    }
    ClearScreen();
    CountView();
    // A race that ends with an id skips the continue screen, but its view has been counted by
    // then.
    if (id != SEQ_ID_NONE) {
        FreeFileCacheKey(KEY_AFTER_RACE);
        FreeFileCacheKey(KEY_MENU_TIPS);
        return enPlayEnd::END_CHECK;
    }
    if (clNet* const net = clNet::getInstance()) net->setBattle(false);
    netConnectSetting();
    MarkCoinErrorAtContinue();
    id = SeqFlowPages().m_continue();
    // Looks at m_continue and not at the id, so a continue is booked even if the screen also
    // returned an id that ends the flow.
    if (game.m_continue) CountContinue();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) images->clearFotaviAll();
    FreeFileCacheKey(KEY_AFTER_RACE);
    FreeFileCacheKey(KEY_MENU_TIPS);
    if (id != SEQ_ID_NONE) {
        return enPlayEnd::END_CHECK;
    }
    return game.m_continue ? enPlayEnd::NEXT_PLAY : enPlayEnd::END_CHECK;
}

// One play from its start to its end; *id: the id to return, when not 0.
enPlayEnd Play(int& noLinkPlays, int& id) {
    clGame& game = Game();
    BeginPlay(noLinkPlays);
    CoverBeforeMenu();
    EntryMenuTips();
    id = SeqFlowPages().m_select_menu();
    game.m_background_merge = false;
    FreeFileCacheKey(KEY_CAR_SELECT);
    FreeFileCacheKey(KEY_PIN_INPUT);
    ClearScreen();
    if (id != SEQ_ID_NONE) {
        FreeFileCacheKey(KEY_MENU_TIPS);
        return enPlayEnd::END_CHECK;
    }
    // m_use_pin is read only after the menu has closed. The dress-up progress moves on here,
    // before the race is built, because the award row is chosen from it at that time.
    if (game.m_use_pin) {
        game.m_pin_play = true;
        AdvanceDressUpProgress(game);
    }
    // Only a first play without a PIN draws a new dummy id; a continuing player draws none. It has
    // to be stored before PublishOwnEntry, which hands the entry's dummy id to the net.
    if (!game.m_continue && !game.m_use_pin) {
        clGhostId const dummy = SeqFlowNextDummyGhostId();
        if (game.m_own_pcb >= 0 && game.m_own_pcb < clGame::ENTRY_COUNT) {
            clGame::SetDummyGhostId(&game.m_entry[static_cast<std::size_t>(game.m_own_pcb)], dummy);
        }
    }
    PublishOwnEntry();
    CountPlay();
    id = FotaviShotAllowed() ? SeqFlowPages().m_fotavi_shot() : SEQ_ID_NONE;
    game.m_background_merge = true;
    // Skipped when the photo screen returned an id, so that id is not overwritten.
    if (id == SEQ_ID_NONE) id = WaitForLastBattle();
    if (id != SEQ_ID_NONE) {
        FreeFileCacheKey(KEY_MENU_TIPS);
        return enPlayEnd::END_CHECK;
    }
    // The wait above was the last use of the old bits in this play. Cleared earlier, they would
    // have given it an empty mask.
    game.m_battle_bits_old = 0;
    if (clNet* const net = clNet::getInstance()) net->setBattlePcbBitOld(0);
    bool ruleShown = false;
    if (ChooseBattle()) {
        id = PrepareBattle(ruleShown);
        if (id == SEQ_ID_BATTLE_ABORTED) {
            id = SEQ_ID_NONE;
            return enPlayEnd::END_CHECK;
        }
        if (id != SEQ_ID_NONE) {
            return enPlayEnd::END_CHECK;
        }
    }
    return RaceAndContinue(ruleShown, id);
}

int RunCredit() {
    int noLinkPlays = 0;
    for (;;) {
        int id = SEQ_ID_NONE;
        enPlayEnd const end = Play(noLinkPlays, id);
        if (id != SEQ_ID_NONE) {
            return id;
        }
        // END_CHECK does not always end the credit: after a lost link the player gets another
        // play, in which DecideBattleEntry sees the same flag and rules out a battle.
        if (end == enPlayEnd::NEXT_PLAY || clApplication::getInstance()->m_link_lost[0]) {
            continue;
        }
        return EndOfCredit();
    }
}

}  // namespace

int SeqFlowAppAttract() {
    return SeqFlowAttract();
}

// With `chooseOpponents` the race is set up here from nothing; without it the mode, course and
// entries must already be in the game.
int SeqFlowSingleRace(bool chooseOpponents) {
    if (chooseOpponents) {
        clGame& game = *clGame::getInstance();
        game.m_mode = enGameMode_Single;
        // Relies on the course ids running without a break from Chicago to New York; a value
        // outside them becomes Chicago.
        if (game.m_course < enGameCourseId_Chicago || game.m_course > enGameCourseId_NewYork) {
            game.m_course = enGameCourseId_Chicago;
        }
        game.ClearEntryCar(false);
        if (clGhost* const ghost = clGhost::getInstance()) ghost->OptionSingle();
        game.SetSConfigPlay(true);
        if (clGhost* const ghost = clGhost::getInstance()) ghost->ExtractFaceLoad();
    }
    clFiber* const race = CreateSeqRaceSingle();
    // Without a race fiber there is nothing to run, and the caller is told to quit.
    if (race == nullptr) return SEQ_ID_QUIT;
    // Suspended straight after it is built, so the frame rate setting is reloaded before
    // RunBuiltFiber runs the race.
    race->Suspend();
    ReloadFPSSetting();
    return nsSeqFlowRace::RunBuiltFiber(race);
}

clGhostId SeqFlowNextDummyGhostId() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return clGhostId(clGhostId::TYPE_DMY, 0, 1);
    }
    // The saved number is loaded before it is used and saved again below, so numbering goes on
    // from the last saved state.
    testMode->LoadDummyGhostId();
    int const base = clConfig::getGhostDummyIdOffset() * DUMMY_RANGE;
    // Wraps inside the cabinet's own range: with offset 3 the number after 39999 is 30000.
    auto const next = [base](int number) { return number + 1 >= base + DUMMY_RANGE ? base : number + 1; };
    int number = testMode->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD];
    // A saved id outside the range (a damaged file) starts from the range's base.
    if (number < base || number >= base + DUMMY_RANGE) number = base;
    clGhostManager const* const store = clGhostManager::getInstance();
    int const serial = testMode->GetCabinetSerial();
    clGhostId candidate(clGhostId::TYPE_DMY, number, serial);
    for (int tried = 1; tried <= DUMMY_RANGE; ++tried) {
        candidate = clGhostId(clGhostId::TYPE_DMY, number, serial);
        clGhostId holder;
        // Stops at the first number the store does not hold. The 10000th try is accepted even if
        // it is taken, so the search ends after one full round and an id is always returned.
        if (store == nullptr || !store->searchByDummyId(candidate, holder) || tried == DUMMY_RANGE) {
            break;
        }
        number = next(number);
    }
    // Saves the number after the one given out. If 30005 was saved and 30005 and 30006 are taken,
    // 30007 is returned and 30008 is saved.
    testMode->m_dummy_ghost_id[clTestMode::DUMMY_SERIAL_WORD] = next(number);
    testMode->SaveDummyGhostId();
    return candidate;
}

int SeqFlowApp() {
    // The developer switch races at once, without a credit or the menus, unless it is asked to
    // drive the races of paid plays.
    if (clAutoPilotInput::PaceFromEnvironment() > 0.0f && !clAutoPilotInput::PaidPlaysFromEnvironment()) {
        clGame::getInstance()->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
        clGame::getInstance()->ClearEntryCar(true);
        return SeqFlowSingleRace(true);
    }
    StartOfCall();
    int const attract = SeqFlowPages().m_attract();
    clApplication* const application = clApplication::getInstance();
    // Handled before the attract's id is looked at, so a coin flag raised during the attract is
    // answered and cleared on both ways out.
    if (application->GetCoinFlag()) {
        application->SetCoin(SEQ_ID_START, 2);
        application->SetCoinFlag(false);
    }
    // The attract asked for another sequence: its game and its sync flag are switched off first,
    // and no credit is started.
    if (attract != SEQ_ID_NONE) {
        if (clAtractGame* const attractGame = clAtractGame::getInstance()) attractGame->m_active = false;
        if (clNet* const net = clNet::getInstance()) net->setJoinAttractSync(false);
        return attract;
    }
    StartOfCredit();
    return RunCredit();
}

// Makes the wait callable from other files, since the function itself is local to this one.
int SeqFlowWaitForLastBattle() { return WaitForLastBattle(); }
