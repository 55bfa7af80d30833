// The free run's loop under the frame loop, the race engine's play state scripted: the selection
// screen's decision starts a single race, which reaches its goal and shows the finish camera, and
// the selection screen comes back; the test switch there leaves the loop with 5.
#include "seq/SeqFlowRun.h"

#include "seq/RaceThreadFixture.h"
#include "seq/clSeqRaceRunSingleThread.h"
#include "seq/clSeqRunSelectThread.h"
#include "system/clInputDevice.h"
#include "system/stFiberSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the frame loop's watcher does at the test switch: the screens end with id 5 (the driver
// itself stays).
void PressTestSwitch() {
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    clFiberManager& fibers = clApplication::getInstance()->m_fibers;
    for (int i = 0; i < clFiberManager::SLOT_COUNT; ++i) {
        stFiberSlot& slot = fibers.Slot(i);
        if (slot.isAlive() && slot.object != clFiber::Current()) slot.object->Kill();
    }
}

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
            if (auto* const race = dynamic_cast<clSeqRaceRunSingleThread*>(slot.object)) {
                seen = 'R';
                finishFrames = race->GetFinishCameraFrame();
                finished = finished || race->IsFinished();
            }
        }
        if (trace.empty() || trace.back() != seen) trace.push_back(seen);
        ++frame;
        int keys = 0;
        raced = raced || seen == 'R';
        if (seen == 'S' && !raced && frame % 2 == 0) keys = clSeqRunSelectThread::KEY_DECIDE;
        clInputDevice::getInstance()->setScriptedButtons(clInputDevice::DEVICE_KEYBOARD, keys);
        // The switch after the screen's first turns (a fiber cannot be killed before its first).
        backFrames += seen == 'S' && raced ? 1 : 0;
        if (backFrames >= 3 || frame > 2000) PressTestSwitch();
    }

    std::string trace;  // the screens in the order they lived: S selection, R race
    int finishFrames = 0;
    int frame = 0;
    bool raced = false;
    bool finished = false;  // the race handled its goal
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
    ASSERT_NE(clApplication::getInstance()->m_fibers.Launch<clFlowDriver>(this), nullptr);
    int const id = SeqFlowRun();
    EXPECT_EQ(id, SEQ_ID_TEST_MODE);
    std::string screens;
    for (char const c : trace) {
        if (c != '-') screens.push_back(c);
    }
    EXPECT_EQ(screens, "SRS") << "the screen, the race, the screen again: " << trace;
    EXPECT_GT(finishFrames, 90) << "the finish camera ran its frames";
    EXPECT_TRUE(finished);
    EXPECT_LT(frame, 2000);
}

}  // namespace
