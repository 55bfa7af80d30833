// The battle race in its fiber slot over a scripted link, with the race engine's play state
// scripted: the wait for the partners at the start (with the network-error request and the frame
// loop's check that ends the play), the join states of the race, the wait at the end while
// partners still race, the trail written before the fiber ends (and stored by the continue screen
// that follows the battle flow with the continue skipped), and what Draw shows.
#include "seq/clSeqRaceBattleThread.h"

#include "Zevi/vxCSampler.h"
#include "common/clFader.h"
#include "common/clGroundColl.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/clProtocolGameData.h"
#include "seq/RaceThreadFixture.h"
#include "seq/SeqFlowBattle.h"
#include "seq/SeqFlowPages.h"
#include "seq/clSeqContinueThread.h"
#include "seq/continue/GhostSaveFixture.h"
#include "support/SampleTree.h"
#include "support/RecordingCommandRunner.h"
#include "support/SpriteTestImages.h"
#include "common/ScreenSize.h"
#include "system/clGraphics.h"
#include "system/stFiberSlot.h"
#include "testmode/clTestMode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A fiber that only holds its slot.
class clIdleFiber : public clFiber {
public:
    void Run(void*) {
        for (;;) Yield();
    }
};

class RaceBattleTest : public nsRaceThreadTest::RaceThreadFixture {
protected:
    void SetUp() override {
        RaceThreadFixture::SetUp();
        clNet& link = *clNet::getInstance();
        link.setPcbId(0);
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) link.setAllow(pcb);
        clGame& game = *clGame::getInstance();
        game.m_mode = enGameMode_Battle;
        game.m_battle_bits = 0x3;
        // Short finish paths: L = 98, E = 78, the fade at 18.
        WritePaths(100);
        m_link_now = 0.0;
        m_link_frame_seconds = 1.0 / 60.0;
        clApplication::getInstance()->m_link_clock = [this] { return m_link_now; };
    }
    void TearDown() override {
        clApplication::getInstance()->m_force_link_error = false;
        RaceThreadFixture::TearDown();
    }
    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }
    static clGame& Game() { return *clGame::getInstance(); }

    // Cabinet pcb on the link: found or not, in join state `state`.
    static void Partner(int pcb, bool found, int state) {
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(state));
        clNet::getInstance()->setPeerForTest(pcb, found, record);
    }
    // Every slot but one held, so that the race built next takes the last one and has no screens
    // after the race (their launchers find no slot).
    static void HoldAllSlotsButOne() {
        while (Fibers().SearchFiberControl() >= 0) {
            clFiber* const idle = Fibers().Launch<clIdleFiber>();
            ASSERT_NE(idle, nullptr);
            idle->Suspend();
        }
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = Fibers().Slot(i);
            if (slot.state == stFiberSlot::STATE_SUSPENDED) {
                slot.object->Kill();
                break;
            }
        }
        for (int pass = 0; pass < 4 && Fibers().SearchFiberControl() < 0; ++pass) Fibers().Run();
    }
    // The battle race built and resumed as the play cycle does it.
    static clSeqRaceBattleThread* StartRace() {
        clFiber* const fiber = CreateSeqRaceBattle();
        EXPECT_NE(fiber, nullptr);
        if (fiber == nullptr) return nullptr;
        fiber->Suspend();
        Fibers().SetDraw(fiber);
        fiber->Resume();
        return static_cast<clSeqRaceBattleThread*>(fiber);
    }
    // Every fiber's turn, the link clock moved on by one frame.
    void Turns() {
        m_link_now += m_link_frame_seconds;
        Fibers().Run();
    }
    // One frame: every fiber's turn, then the frame loop's battle-link check.
    void RunFrame() {
        Turns();
        clApplication::getInstance()->NetConnectionError(nullptr);
    }

    // The link clock, made up: it moves m_link_frame_seconds per frame, a frame period of a paced
    // cabinet unless a test makes the cabinet run unpaced or stall.
    double m_link_now = 0.0;
    double m_link_frame_seconds = 1.0 / 60.0;
};

// The join states the race published, one per frame, read after each frame.
struct stFrames {
    std::vector<int> join;
    int FirstFrameOf(int state) const {
        for (std::size_t i = 0; i < join.size(); ++i) {
            if (join[i] == state) return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(RaceBattleTest, TheStartWaitsForEveryFoundMemberAtJoinState20Or21) {
    struct stCase {
        char const* name;
        unsigned mask;
        std::function<void(int frame)> link;  // the partners as they are in frame `frame`
        int waitFrames;  // passes of the wait, one per frame from frame 1; the last one passes
    };
    stCase const cases[] = {
        {"a mask of cabinets the link does not find", 0x6, [](int) { Partner(1, false, 18); }, 1},
        {"the own cabinet alone, ready at its own join state 20", 0x1, [](int) {}, 1},
        {"a partner already counting down", 0x3, [](int) { Partner(1, true, 21); }, 1},
        {"a partner arriving in frame 40", 0x3, [](int frame) { Partner(1, true, frame < 40 ? 18 : 20); }, 40},
        {"a partner outside the mask still on its rule screen", 0x1, [](int) { Partner(2, true, 17); }, 1},
        {"a member that drops off the link in frame 25", 0x3,
         [](int frame) { Partner(1, frame < 25, 18); }, 25},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Game().m_battle_bits = static_cast<std::uint8_t>(c.mask);
        m_script.frame = 0;
        m_script.state = [](int frame) { return frame < 20 ? vx::EPlayState_CountDown : vx::EPlayState_Run; };
        clSeqRaceBattleThread* const race = StartRace();
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(race->GetBattleMask(), c.mask);
        stFrames frames;
        for (int frame = 0; frame < 120; ++frame) {
            c.link(frame);
            RunFrame();
            frames.join.push_back(Game().m_scene);
        }
        EXPECT_EQ(race->GetStartWaitFrames(), c.waitFrames);
        EXPECT_EQ(frames.FirstFrameOf(clSeqRaceBattleThread::JOIN_WAIT), 0);
        EXPECT_EQ(frames.FirstFrameOf(clSeqRaceBattleThread::JOIN_RACE), c.waitFrames + 15)
            << "fifteen frames after the wait";
        EXPECT_EQ(clNet::getInstance()->getOwnGameData().getJoinState(), clSeqRaceBattleThread::JOIN_RACE);
        EXPECT_EQ(m_script.frame, 120 - c.waitFrames - 15) << "the engine steps from the race's first frame";
        EXPECT_FALSE(clApplication::getInstance()->m_force_link_error);
        EXPECT_EQ(PlayedAt(clSeqRaceBattleThread::ONESHOT_COUNT_DOWN).size(), 1u);
    }
}

// A partner that never arrives: after 15 s of frames the network-error request is raised on every
// further frame; the frame loop's check then ends the play with id 25 and kills the race, whose
// destructor still ends the race engine and publishes the single flag.
TEST_F(RaceBattleTest, APartnerThatNeverArrivesEndsThePlayWithTheNetworkError) {
    Partner(1, true, 18);
    clApplication& application = *clApplication::getInstance();
    clSeqRaceBattleThread* const race = StartRace();
    ASSERT_NE(race, nullptr);
    clShadowManager::getInstance()->CreateShadow("car");
    // Without the frame loop's check: when the request is raised, frame by frame.
    std::vector<int> raised;
    for (int frame = 0; frame < 905; ++frame) {
        Turns();
        if (application.m_force_link_error) raised.push_back(frame);
        application.m_force_link_error = false;
    }
    EXPECT_EQ(raised, (std::vector<int>{901, 902, 903, 904})) << "after 900 counted frames, then on every frame";
    EXPECT_EQ(Game().m_scene, clSeqRaceBattleThread::JOIN_WAIT);
    EXPECT_EQ(m_script.frame, 0) << "the race never started";
    // With it: the play ends with id 25 at the next raised request.
    ASSERT_TRUE(vx::CSeq::bIsInitialized);
    for (int frame = 0; frame < 6 && Fibers().GetMember() != 0; ++frame) RunFrame();
    EXPECT_EQ(application.GetNextSeqId(), SEQ_ID_BATTLE_ABORTED);
    EXPECT_EQ(Fibers().GetMember(), 0) << "the race was killed and reaped";
    EXPECT_FALSE(vx::CSeq::bIsInitialized) << "the engine ended with the killed race";
    EXPECT_FALSE(Game().m_race_running);
    EXPECT_TRUE(clNet::getInstance()->getOwnGameData().isSingle());
    if (clShadowManager::getInstance() != nullptr) {
        EXPECT_EQ(clShadowManager::getInstance()->GetShadowCount(), 0) << "the killed race let its shadows go";
    }
    EXPECT_EQ(clGroundColl::getGround(0), nullptr) << "and its ground layers";
}

// The start wait runs out only when both the link clock and this cabinet's own frames have counted
// its 15 seconds (900 frames): a cabinet whose frames run unpaced still waits for a partner that is
// slow but on its way, and a partner that never arrives is still dropped, by the clock when this
// cabinet runs unpaced and by the frames when it stalls.
TEST_F(RaceBattleTest, TheStartWaitRunsOutWhenBothTheClockAndTheOwnFramesHaveCountedFifteenSeconds) {
    struct stCase {
        char const* name;
        double frameSeconds;  // the link clock's advance per frame
        int arrivesIn;        // the frame in which the partner reaches join state 20; -1: never
        int raisedIn;         // the first frame in which the request is raised; -1: never
    };
    stCase const cases[] = {
        {"ten times unpaced, the partner arriving in frame 1200 (2 s)", 1.0 / 600.0, 1200, -1},
        {"twice unpaced, the partner never arriving", 1.0 / 120.0, -1, 1801},
        {"stalling a second a frame, the partner never arriving", 1.0, -1, 901},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_link_frame_seconds = c.frameSeconds;
        clApplication& application = *clApplication::getInstance();
        clSeqRaceBattleThread* const race = StartRace();
        ASSERT_NE(race, nullptr);
        int raisedIn = -1;
        int const frames = c.raisedIn >= 0 ? c.raisedIn + 2 : c.arrivesIn + 2;
        for (int frame = 0; frame < frames; ++frame) {
            Partner(1, true, c.arrivesIn >= 0 && frame >= c.arrivesIn ? 20 : 18);
            Turns();
            if (raisedIn < 0 && application.m_force_link_error) raisedIn = frame;
        }
        EXPECT_EQ(raisedIn, c.raisedIn);
        if (c.arrivesIn >= 0) {
            EXPECT_EQ(race->GetStartWaitFrames(), c.arrivesIn) << "the wait ended with the arrival";
        }
    }
}

// A partner killed mid-race: the race link gives up and raises the network-error request inside
// an engine step, and when the partner never answered the link's handshake that same step turns
// the race to TimeUp, whose end the race publishes at once. Either way the frame loop's check
// ends the play with id 25 in that frame and kills the race, whose destructor ends the engine.
// Raised once the race is over (the wait at the end), the request ends nothing.
TEST_F(RaceBattleTest, TheRaceLinksLossEndsThePlayWithTheNetworkErrorUntilTheRaceIsOver) {
    constexpr int LOST = 40;  // the engine step in which the link gives up
    struct stCase {
        char const* name;
        std::function<int(int frame)> state;
        bool inFinalWait;  // raised once the wait at the end shows, not by the engine
        bool ends;
    };
    auto const run = [](int) { return vx::EPlayState_Run; };
    auto const timeUp = [](int frame) { return frame < LOST ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
    auto const goalWait = [](int frame) { return frame < 10 ? vx::EPlayState_Run : vx::EPlayState_GoalWait; };
    stCase const cases[] = {
        {"the race goes on", run, false, true},
        {"the same step turns to TimeUp", timeUp, false, true},
        {"this car finished, its game-over time running", goalWait, false, true},
        {"the wait at the end", goalWait, true, false},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Partner(1, true, 20);
        HoldAllSlotsButOne();
        clApplication& application = *clApplication::getInstance();
        m_script.frame = 0;
        m_script.state = [&c, &application](int frame) {
            if (frame == LOST && !c.inFinalWait) application.m_force_link_error = true;
            return c.state(frame);
        };
        clSeqRaceBattleThread* const race = StartRace();
        ASSERT_NE(race, nullptr);
        int raisedAt = -1;  // the frame loop's frame in which the request was raised
        int endedAt = -1;
        for (int frame = 0; frame < 900 && endedAt < 0; ++frame) {
            // The partner races from the start; it leaves its race a while after the request, so
            // that the wait at the end ends.
            bool const left = c.inFinalWait && raisedAt >= 0 && frame > raisedAt + 30;
            if (m_script.frame > 0) Partner(1, true, left ? 27 : 21);
            if (c.inFinalWait && raisedAt < 0 && Game().m_scene == clSeqRaceBattleThread::JOIN_FINAL_WAIT) {
                application.m_force_link_error = true;
            }
            RunFrame();
            if (raisedAt < 0 && (application.m_force_link_error || application.m_battle_aborted)) raisedAt = frame;
            if (race->IsKilled()) endedAt = frame;
        }
        ASSERT_GE(raisedAt, 0);
        ASSERT_GE(endedAt, 0) << "the race ended";
        if (c.ends) {
            EXPECT_EQ(application.GetNextSeqId(), SEQ_ID_BATTLE_ABORTED);
            EXPECT_TRUE(application.m_battle_aborted);
            EXPECT_EQ(endedAt, raisedAt) << "killed in the frame the request was raised";
            EXPECT_FALSE(application.m_force_link_error) << "answered";
        } else {
            EXPECT_EQ(application.GetNextSeqId(), SEQ_ID_NONE);
            EXPECT_FALSE(application.m_battle_aborted);
            EXPECT_GT(endedAt, raisedAt + 30) << "the wait went on";
        }
        for (int frame = 0; frame < 4; ++frame) RunFrame();
        EXPECT_FALSE(vx::CSeq::bIsInitialized) << "the engine ended with the race";
    }
}

// The race ends in GoalWait (the finish camera runs its short path in it) or in Goal; after it
// (no screens after the race: their slots are held) the wait at the end, as the partners are.
TEST_F(RaceBattleTest, TheLastToFinishWaitsWithJoinState28WhilePartnersStillRace) {
    constexpr int LEAVE = 200;  // the frame in which the partner leaves its race, or the own engine
                                // reaches Goal
    struct stCase {
        char const* name;
        unsigned mask;
        std::function<void(int frame)> link;
        std::function<int(int frame)> state;
        bool waits;   // join state 28 shown
        int endFrame; // the frame after which the fiber has ended; -1: right after the race loop
    };
    auto const goalWait = [](int frame) { return frame < 10 ? vx::EPlayState_Run : vx::EPlayState_GoalWait; };
    auto const goalAt = [](int frame) {
        return frame < 10 ? vx::EPlayState_Run : frame < LEAVE ? vx::EPlayState_GoalWait : vx::EPlayState_Goal;
    };
    auto const goal = [](int frame) { return frame < 10 ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    stCase const cases[] = {
        {"a partner racing until it reaches its continue screen", 0x3,
         [](int frame) { Partner(1, true, frame < LEAVE ? 21 : 27); }, goalWait, true, LEAVE},
        {"a partner dropping off the link", 0x3, [](int frame) { Partner(1, frame < LEAVE, 21); }, goalWait, true,
         LEAVE},
        // The step of frame LEAVE reports Goal; the next pass notes it, steps once more and leaves.
        {"the own engine reaching Goal", 0x3, [](int) { Partner(1, true, 21); }, goalAt, true, LEAVE + 2},
        {"a found cabinet racing outside the mask", 0x3,
         [](int) {
             Partner(1, true, 27);
             Partner(2, true, 21);
         },
         goalWait, false, -1},
        {"a race that ended in Goal", 0x3, [](int) { Partner(1, true, 21); }, goal, false, -1},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Game().m_battle_bits = static_cast<std::uint8_t>(c.mask);
        c.link(0);
        HoldAllSlotsButOne();
        m_script.frame = 0;
        m_script.state = c.state;
        clSeqRaceBattleThread* const race = StartRace();
        ASSERT_NE(race, nullptr);
        ASSERT_EQ(race->GetNitroInfo(), nullptr);
        ASSERT_EQ(race->GetPhotoConsent(), nullptr);
        int loopLeftAt = -1;
        int endedAt = -1;
        int firstWait = -1;
        bool engineEndedWithTheFiber = false;
        bool racing = true;
        for (int frame = 0; frame < 600 && endedAt < 0; ++frame) {
            // The script's frames count engine steps, which begin after the 16 frames of the start;
            // before them the partner is ready to start.
            c.link(m_script.frame);
            if (m_script.frame == 0) Partner(1, true, 20);
            RunFrame();
            if (racing && !race->IsRaceDrawn()) {
                racing = false;
                loopLeftAt = m_script.frame;
            }
            if (firstWait < 0 && Game().m_scene == clSeqRaceBattleThread::JOIN_FINAL_WAIT) firstWait = m_script.frame;
            if (race->IsKilled()) {
                endedAt = m_script.frame;
                engineEndedWithTheFiber = !vx::CSeq::bIsInitialized && race->IsEndDone();
            }
        }
        ASSERT_GE(loopLeftAt, 0);
        ASSERT_GE(endedAt, 0) << "the fiber ended";
        EXPECT_TRUE(engineEndedWithTheFiber) << "the engine (and its trail) ended as the fiber's last step";
        EXPECT_FALSE(Game().m_race_running);
        EXPECT_TRUE(clNet::getInstance()->getOwnGameData().isSingle());
        if (c.waits) {
            EXPECT_GE(firstWait, loopLeftAt);
            EXPECT_LE(firstWait, loopLeftAt + 1) << "the wait follows the race";
            EXPECT_EQ(endedAt, c.endFrame);
        } else {
            EXPECT_EQ(firstWait, -1) << "no wait";
            EXPECT_LE(endedAt, loopLeftAt + 1) << "the fiber ends right after the race";
        }
    }
}

// Partners see the race's join states: 20 before the start, 21 in the race, 22 from the frame the
// own car finished, 28 while waiting at the end.
TEST_F(RaceBattleTest, TheJoinStatesFollowTheRace) {
    constexpr int FINISH = 30;
    Partner(1, true, 20);
    HoldAllSlotsButOne();
    m_script.state = [](int frame) { return frame < FINISH ? vx::EPlayState_Run : vx::EPlayState_GoalWait; };
    clSeqRaceBattleThread* const race = StartRace();
    ASSERT_NE(race, nullptr);
    std::vector<int> seen;
    std::vector<int> atFinish;
    for (int frame = 0; frame < 400 && !race->IsKilled(); ++frame) {
        if (frame == 60) Partner(1, true, 21);
        if (frame == 300) Partner(1, true, 27);
        RunFrame();
        int const state = clNet::getInstance()->getOwnGameData().getJoinState();
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        if (m_script.frame == FINISH + 1) atFinish.push_back(state);
    }
    EXPECT_EQ(seen, (std::vector<int>{20, 21, 22, 28}));
    ASSERT_FALSE(atFinish.empty());
    EXPECT_EQ(atFinish.front(), 22) << "on the frame the engine reported GoalWait";
}

using nsRaceThreadTest::ExpectTheOneStoredTrail;
using nsRaceThreadTest::ExpectTheRecordedTrail;
using nsRaceThreadTest::clRecordingScript;
using nsRaceThreadTest::clSaveStore;

// The trail that the engine recorded is in its file when the fiber has ended, two frames before
// it is reaped: the continue screen (whose save, with the continue skipped, runs in its first
// frame) follows at once.
TEST_F(RaceBattleTest, TheTrailIsCompleteWhenTheFiberHasEnded) {
    clRecordingScript script;
    script.state = [](int frame) { return frame < 40 ? vx::EPlayState_Run : vx::EPlayState_TimeUp; };
    clGame::sm_engine_script = &script;
    for (char const* tree : {"save0/tmp", "save1/tmp"}) std::filesystem::create_directories(m_dir.file(tree));
    Game().SetSConfigPlay(true);
    std::string const trail = Game().m_trail_path.data();
    ASSERT_FALSE(trail.empty());
    std::filesystem::create_directories(std::filesystem::path(trail).parent_path());
    std::ofstream(trail, std::ios::binary) << "the trail of the race before";
    Partner(1, true, 27);
    Game().m_battle_bits = 0x1;
    HoldAllSlotsButOne();
    clSeqRaceBattleThread* const race = StartRace();
    ASSERT_NE(race, nullptr);
    bool ended = false;
    for (int frame = 0; frame < 600 && !ended; ++frame) {
        RunFrame();
        ended = race->IsKilled();
    }
    ASSERT_TRUE(ended);
    ExpectTheRecordedTrail(script.samples, trail);
    clGame::sm_engine_script = &m_script;
}

// The play cycle's order after a battle: the battle flow runs the race under the frame loop until
// the race fiber ends, then the continue screen starts. With the continue skipped (a jammed coin
// and too few credits) the screen builds nothing and saves the play in its first turn; the trail it
// stores is the whole trail of this race, not what an earlier race left in the engine's file.
TEST_F(RaceBattleTest, WithTheContinueSkippedTheContinueScreenStoresTheTrailTheRaceRecorded) {
    ScopedCommandRecorder const commands;  // the frame loop's cache drop is recorded, not run
    clSaveStore const saves;
    clRecordingScript script;
    script.state = [](int frame) { return frame < 40 ? vx::EPlayState_Run : vx::EPlayState_Goal; };
    clGame::sm_engine_script = &script;
    Game().SetSConfigPlay(true);
    std::string const trail = Game().m_trail_path.data();
    ASSERT_FALSE(trail.empty());
    std::ofstream(trail, std::ios::binary) << "the trail of the race before";
    Partner(1, true, 27);
    Game().m_battle_bits = 0x1;
    HoldAllSlotsButOne();
    // The real race; no entry list and no car displays beside it.
    stSeqFlowPages pages = GameSeqFlowPages();
    pages.m_create_entry_list = [] { return static_cast<clFiber*>(nullptr); };
    pages.m_create_car_disp = [](int, clCarConstructParam const&) {};
    stSeqFlowPages const* const previous = SetSeqFlowPages(&pages);
    clAppSystem::getInstance()->setFrameControl(false);

    int const raceId = SeqFlowBattle();
    // The play as the continue screen finds it: a player without PIN who agreed to the photo
    // service and had a photo taken (so the play is kept), the continue skipped.
    Game().m_use_pin = false;
    Game().m_photo_consent = true;
    Game().m_photo_taken = true;
    Game().m_skip_continue = true;
    int const continueId = ::SeqContinue();
    SetSeqFlowPages(previous);
    clGame::sm_engine_script = &m_script;

    EXPECT_EQ(raceId, 0);
    EXPECT_EQ(continueId, 0);
    EXPECT_FALSE(Game().m_time_up) << "the race ended at the goal: its trail is kept";
    ExpectTheOneStoredTrail(script.samples, m_dir.file("stored_trail.bin"));
}

// Samples (every 4th pixel both ways) of rows [y0, y1) of a layer picture, y downward, that are
// not near black.
int LitSamples(RgbaImage const& image, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y += 4) {
        for (int x = 0; x < image.width; x += 4) {
            stRGBA const p = image.at(x, image.height - 1 - y);
            n += p.r + p.g + p.b > 60 ? 1 : 0;
        }
    }
    return n;
}

// The race's layer as the frame loop draws the fibers' sprites, at the game's layer size. The
// race scene binds frame buffers of its own as it is built, so the picture's target is bound here.
RgbaImage RaceLayer(clFiber& race, char const* name) {
    clTestFrameBuffer target(1360, 768);
    EXPECT_TRUE(target.ok());
    glViewport(0, 0, 1360, 768);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clGraphics& graphics = *clGraphics::getInstance();
    graphics.beginSprite();
    race.Draw();
    graphics.endSprite();
    graphics.drawSprites();
    RgbaImage image = target.Read();
    if (char const* const dir = std::getenv("GL_TEST_PICTURES")) image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    return image;
}

// Pictures with the sample tree's pictures: nothing of the race while it waits for its partners,
// the waiting animation while it waits for them at the end.
TEST_F(RaceBattleTest, BeforeTheStartNothingShowsAndAtTheEndTheWaitingAnimation) {
    std::string const root = SampleTreeRoot();
    ASSERT_FALSE(root.empty());
    for (char const* dir : {"data/sprite", "data/anime"}) {
        std::filesystem::create_symlink(root + "/" + dir, m_dir.file(dir));
    }
    EnsureSpriteShaders();
    int const screen[4] = {SCREEN_W, SCREEN_H, SCREEN_REAL_W, SCREEN_REAL_H};
    SCREEN_W = SCREEN_REAL_W = 1360;
    SCREEN_H = SCREEN_REAL_H = 768;
    new clGraphics();
    Partner(1, true, 18);
    HoldAllSlotsButOne();
    m_script.state = [](int frame) { return frame < 10 ? vx::EPlayState_Run : vx::EPlayState_GoalWait; };
    clSeqRaceBattleThread* const race = StartRace();
    ASSERT_NE(race, nullptr);
    for (int frame = 0; frame < 10; ++frame) RunFrame();
    ASSERT_EQ(Game().m_scene, clSeqRaceBattleThread::JOIN_WAIT);
    EXPECT_EQ(LitSamples(RaceLayer(*race, "race_battle_start_wait"), 0, 768), 0) << "nothing before the start";
    Partner(1, true, 21);
    RgbaImage atTheEnd;
    for (int frame = 0; frame < 400 && atTheEnd.width == 0; ++frame) {
        RunFrame();
        if (Game().m_scene != clSeqRaceBattleThread::JOIN_FINAL_WAIT) continue;
        for (int more = 0; more < 30; ++more) RunFrame();
        atTheEnd = RaceLayer(*race, "race_battle_final_wait");
    }
    ASSERT_GT(atTheEnd.width, 0) << "the race waited at its end";
    EXPECT_FALSE(race->IsRaceDrawn());
    // The sample waiting animation's pictures stand in a band at the top of the layer.
    EXPECT_GT(LitSamples(atTheEnd, 60, 220), 200) << "the waiting animation";
    EXPECT_EQ(LitSamples(atTheEnd, 260, 768), 0) << "and nothing of the race";
    Partner(1, true, 27);
    for (int frame = 0; frame < 6 && !race->IsKilled(); ++frame) RunFrame();
    EXPECT_TRUE(race->IsKilled()) << "the wait ends once the partner has left its race";
    for (int frame = 0; frame < 4; ++frame) RunFrame();
    clGraphics::destroyInstance();
    SCREEN_W = screen[0];
    SCREEN_H = screen[1];
    SCREEN_REAL_W = screen[2];
    SCREEN_REAL_H = screen[3];
}

}  // namespace
