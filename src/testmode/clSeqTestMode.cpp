/*
 * Runs the test-mode sequence: it logs the entry state once, then sets the game scene and the
 * published join state to 30 on every pass until the input device reports exit, when it asks the
 * application for the quit sequence and ends. Draw stands apart from that loop and puts the title
 * at the centre of the screen.
 */
#include "testmode/clSeqTestMode.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/system/SeqLaunch.h"
#include "system/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "testmode/clTestMode.h"

#include <cstdio>

namespace {

constexpr int JOIN_TEST_MODE = 30;

// What the cabinet shows its link and what the test mode took over, for the log.
void PrintEntry() {
    clNet const* const net = clNet::getInstance();
    clTestMode const* const testMode = clTestMode::getInstance();
    // What this cabinet publishes, not what came back over the link.
    int const joinState = net != nullptr ? net->getOwnGameData().getJoinState() : -1;
    // Without a clNet the join state prints as -1, and without a clTestMode both counts print as
    // 0.
    std::printf("[TEST] join state %d, coins %d, services %d\n", joinState,
                testMode != nullptr ? testMode->m_deleted_coins : 0, testMode != nullptr ? testMode->m_deleted_services : 0);
    std::fflush(stdout);
}

}  // namespace

void clSeqTestMode::Run(void*) {
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->stoppedBuffer(false);
    }
    PrintEntry();
    for (;;) {
        if (clGame* const game = clGame::getInstance()) {
            game->m_scene = JOIN_TEST_MODE;
        }
        if (clNet* const net = clNet::getInstance()) {
            net->setJoinState(JOIN_TEST_MODE);
        }
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        // Ends this pass. The next one fetches the instances again, so one that appears later is
        // picked up.
        Yield();
    }
}

void clSeqTestMode::Draw() {
    clPoint2f const centre(static_cast<float>(SCREEN_W) * 0.5f, static_cast<float>(SCREEN_H) * 0.5f);
    nsPelnor::DrawPrintEx(centre, TITLE, -1, 4, 5);
}

int SeqTestMode() {
    return RunFlowSequence<clSeqTestMode>("test mode");
}
