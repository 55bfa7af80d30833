// The free run's loop under the frame loop, the race engine's play state scripted: the selection
// screen's decision starts a single race, which reaches its goal and shows the finish camera, and
// the selection screen comes back clear of the finish camera's fade; the test switch there leaves
// the loop with 5. A battle whose
// wait is ended with a non-zero id (the link broke) comes back to the screen without racing.
#include "seq/SeqFlowRun.h"

#include "common/clFader.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "network/clProtocolGameData.h"
#include "seq/RaceThreadFixture.h"
#include "seq/clSeqRaceRunBattleThread.h"
#include "seq/clSeqRaceRunSingleThread.h"
#include "seq/clSeqRunSelectThread.h"
#include "seq/clSeqWaitBattleThread.h"
#include "seq/clSeqWaitRivalCarThread.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/stFiberSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the frame loop's watchers do at the test switch (id 5) or when a battle's link breaks
// (id 25): the screens end with that id (the driver itself stays).
void EndScreens(emSeqId id) {
    clApplication::getInstance()->SetNextSeqId(id);
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot& slot = fibers.Slot(i);
        if (slot.isAlive() && slot.object != clFiber::Current()) slot.object->Kill();
    }
}

// The rival-car display's car buffers, small so that the software renderer draws the car
// quickly, and the frame buffer manager that holds them; what the display made goes with them.
class clRivalCarBuffers {
public:
    clRivalCarBuffers() {
        for (int i = 0; i < 2; ++i) {
            m_saved[i] = *GetFramBufferObjectParam(IDS[i]);
            stFrameBufferObjectParam param = m_saved[i];
            param.width = 170;
            param.height = 96;
            SetFramBufferObjectParam(IDS[i], param);
        }
        new clFrameBufferObjectManager();
    }
    ~clRivalCarBuffers() {
        teSingleton<clFrameBufferObjectManager>::destroyInstance();
        for (int i = 0; i < 2; ++i) SetFramBufferObjectParam(IDS[i], m_saved[i]);
        clShadowManager::destroyInstance();
        clLightControl::destroyInstance();
    }
    clRivalCarBuffers(clRivalCarBuffers const&) = delete;
    clRivalCarBuffers& operator=(clRivalCarBuffers const&) = delete;

private:
    static constexpr emFrameBufferID IDS[2] = {FBO_MENU_CAR, FBO_MENU_CAR_BACK};
    stFrameBufferObjectParam m_saved[2]{};
};

class SeqFlowRunTest;

// First in the slot order, so its turn comes before the screens' in every frame: it presses the
// keys of the script and notes which screen lives.
class clFlowDriver : public clFiber {
public:
    void Run(void* argument);
};

class SeqFlowRunTest : public nsRaceThreadTest::RaceThreadFixture {
protected:
    void SetUp() override {
        RaceThreadFixture::SetUp();
        clAppSystem::getInstance()->setFrameControl(false);
        clInputDevice::create()->addDevice(clInputDevice::DEVICE_KEYBOARD);
        clSeqRunSelectThread::Selection() = stRunSelection();
        WritePaths(100);  // a short finish camera
    }
    void TearDown() override {
        RaceThreadFixture::TearDown();
        clInputDevice::destroyInstance();
    }

public:
    // One frame of the driver: what lives, and the keys for the next frame.
    void Turn() {
        clFiberManager& fibers = clApplication::getInstance()->m_fibers;
        char seen = '-';
        for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
            stFiberSlot& slot = fibers.Slot(i);
            if (!slot.isAlive()) continue;
            if (dynamic_cast<clSeqRunSelectThread*>(slot.object) != nullptr) seen = 'S';
            if (dynamic_cast<clSeqWaitRivalCarThread*>(slot.object) != nullptr) seen = 'W';
            if (dynamic_cast<clSeqWaitBattleThread*>(slot.object) != nullptr) seen = 'B';
            if (dynamic_cast<clSeqRaceRunBattleThread*>(slot.object) != nullptr) seen = 'R';
            if (auto* const race = dynamic_cast<clSeqRaceRunSingleThread*>(slot.object)) {
                seen = 'R';
                finishFrames = race->GetFinishCameraFrame();
                finished = finished || race->IsFinished();
            }
        }
        if (trace.empty() || trace.back() != seen) trace.push_back(seen);
        if (clGraphics const* const graphics = clGraphics::getInstance(); graphics != nullptr && seen == 'R') {
            raceFaded = raceFaded || graphics->getFader()->getTarget() < 1.0f;
        }
        if (clGraphics const* const graphics = clGraphics::getInstance(); graphics != nullptr && seen == 'S' && raced) {
            screenShown = screenShown && graphics->getFader()->getFade() == 1.0f;
        }
        ++frame;
        int keys = 0;
        raced = raced || seen == 'R';
        bool const left = raced || waitEnded;
        if (seen == 'S' && !left && frame % 2 == 0) keys = clSeqRunSelectThread::KEY_DECIDE;
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, keys);
        // The battle wait held by a member that never arrives, until the link breaks.
        waitFrames += seen == 'B' ? 1 : 0;
        if (waitFrames == WAIT_BREAKS && !waitEnded) {
            waitEnded = true;
            EndScreens(SEQ_ID_BATTLE_ABORTED);
        }
        // The switch after the screen's first turns (a fiber cannot be killed before its first).
        backFrames += seen == 'S' && left ? 1 : 0;
        if (backFrames >= 3 || frame > 2000) EndScreens(SEQ_ID_TEST_MODE);
    }

    static constexpr int WAIT_BREAKS = 30;  // frames of the battle wait before the link breaks

    // The screens in the order they lived: S selection, W rival-car display, B battle wait, R race.
    std::string trace;
    int finishFrames = 0;
    int frame = 0;
    bool raced = false;
    bool finished = false;  // the race handled its goal
    bool raceFaded = false;   // the finish camera faded the screen out
    bool screenShown = true;  // the screen after the race was never under the fader
    int waitFrames = 0;  // frames of the battle wait
    bool waitEnded = false;
    int backFrames = 0;  // frames of the selection screen after the race
};

void clFlowDriver::Run(void* argument) {
    auto* const test = static_cast<SeqFlowRunTest*>(argument);
    for (;;) {
        test->Turn();
        Yield();
    }
}

TEST_F(SeqFlowRunTest, ASingleRaceReachesItsGoalShowsTheFinishCameraAndTheScreenComesBack) {
    m_script.state = [](int frame) {
        return frame < 5 ? vx::EPlayState_CountDown : frame < 30 ? vx::EPlayState_Run : vx::EPlayState_Goal;
    };
    clSeqRunSelectThread::Selection().m_player_only = true;
    WritePaths(300);  // the finish camera fades out from its frame 120 on
    new clGraphics();
    ASSERT_NE(clApplication::getInstance()->m_fibers.Launch<clFlowDriver>(this), nullptr);
    int const id = SeqFlowRun();
    clGraphics::destroyInstance();
    EXPECT_EQ(id, SEQ_ID_TEST_MODE);
    std::string screens;
    for (char const c : trace) {
        if (c != '-') screens.push_back(c);
    }
    EXPECT_EQ(screens, "SRS") << "the screen, the race, the screen again: " << trace;
    EXPECT_GT(finishFrames, 290) << "the finish camera ran its frames";
    EXPECT_TRUE(raceFaded) << "the finish camera faded out";
    EXPECT_TRUE(screenShown) << "the screen came back clear, not under the finish camera's fade";
    EXPECT_TRUE(finished);
    EXPECT_LT(frame, 2000);
}

TEST_F(SeqFlowRunTest, ABattleWaitThatAnswersNonZeroReturnsToTheScreenWithoutRacing) {
    // Cabinet 1 entered the battle and shows the rival-car display's 15, so the display fixes a
    // battle of two; in the battle wait it never shows 18, and the link breaks.
    clNet& link = *clNet::getInstance();
    link.setPcbId(0);
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) link.setAllow(pcb);
    clProtocolGameData partner;
    partner.setBit(clProtocolGameData::FLAGS, 4, true);  // playing
    partner.setBit(clProtocolGameData::FLAGS, 7, true);  // entered the battle
    partner.set16(clProtocolGameData::JOIN_STATE, clSeqWaitRivalCarThread::JOIN_FIXED);
    link.setPeerForTest(1, true, partner);
    clSeqRunSelectThread::Selection().m_mode = enGameMode_Battle;
    clRivalCarBuffers const buffers;
    ASSERT_NE(clApplication::getInstance()->m_fibers.Launch<clFlowDriver>(this), nullptr);
    int const id = SeqFlowRun();
    EXPECT_EQ(id, SEQ_ID_TEST_MODE) << "the broken battle's id is not the flow's";
    std::string screens;
    for (char const c : trace) {
        if (c != '-') screens.push_back(c);
    }
    EXPECT_EQ(screens, "SWBS") << "the screen, the rival cars, the wait, the screen again: " << trace;
    EXPECT_EQ(waitFrames, WAIT_BREAKS) << "the wait held until the link broke";
    EXPECT_EQ(m_script.frame, 0) << "the engine never stepped";
    EXPECT_LT(frame, 2000);
}

}  // namespace
