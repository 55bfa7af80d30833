/*
 * Gives the attract pages one place to ask about the fader, the linked cabinets, the camera and
 * the coin errors. The singletons are fetched anew on each call and checked for null, and a
 * missing one yields a neutral answer or no action, so pages need no checks of their own. Cabinets
 * are polled by index, and the link's answers decide who leads, whose content is copied and
 * whether a challenger is waiting.
 */
#include "seq/attract/AttractPage.h"

#include "common/clFader.h"
#include "common/clImageResourceManager.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "system/clAppSystem.h"
#include "system/clCameraDeviceManager.h"
#include "system/clCoinErrorProc.h"
#include "system/clFiber.h"
#include "system/clGraphics.h"
#include "testmode/clTestMode.h"

namespace nsAttractPage {

clFader* ScreenFader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

void Fade(float from, float to, float seconds) {
    if (clFader* const fader = ScreenFader()) {
        fader->setFade(from, to, seconds, BLACK);
    }
}

bool FadeDone() {
    clFader const* const fader = ScreenFader();
    // The comparison is exact: a wait built on this ends only once the fade value equals its
    // target, not when it is merely close.
    return fader == nullptr || fader->getFade() == fader->getTarget();
}

int FoundCount() {
    clNet const* const net = clNet::getInstance();
    return net != nullptr ? net->getFoundCount() : 0;
}

int LowerLeader(int leader) {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return leader;
    }
    // The scan runs upward and stops below leader, so the first match is the lowest. With leader
    // 2, cabinet 0 playing and cabinet 1 idle and found, the result is 1; a leader of 0 comes back
    // unchanged.
    for (int pcb = 0; pcb < clGame::PCB_COUNT && pcb < leader; ++pcb) {
        if (net->CheckFound(pcb) && net->isFound(pcb) && !net->isPlay(pcb) && !net->isJoinState(pcb, JOIN_TEST_MODE)) {
            return pcb;
        }
    }
    return leader;
}

void CopyLeaderAttract(int leader) {
    clNet const* const net = clNet::getInstance();
    clAtractGame* const attract = clAtractGame::getInstance();
    // An index outside the cabinets leaves all three attract values as they were, so they are
    // replaced together or not at all.
    if (net == nullptr || attract == nullptr || leader < 0 || leader >= clGame::PCB_COUNT) {
        return;
    }
    attract->m_state = net->getJoinAttractBG(leader);
    attract->m_car = net->getJoinAttractCar(leader);
    attract->m_demo_choice = net->getJoinAttractCamera(leader);
}

bool OtherCabinetRecruits() {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return false;
    }
    int const own = net->getPcbId();
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb != own && net->isBattleEntry(pcb) && net->CheckFound(pcb) && net->isFound(pcb)) {
            return true;
        }
    }
    return false;
}

bool CameraStopped() {
    clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
    if (camera == nullptr || camera->IsError()) {
        return true;
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    // One setting left on is enough to keep the camera in use; without a test mode object the
    // camera counts as running.
    return testMode != nullptr && !testMode->m_camera_flag && !testMode->m_camera_manual_flag;
}

void DrawOverlay() {
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->m_overlay != nullptr) {
        game->m_overlay->Draw();
    }
}

void SetJoinState(int const state) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = state;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(state);
    }
}

void SetBackgroundPlayerData(bool const on) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = on;
    }
}

void EnableCoinErrors(bool const on) {
    if (clCoinErrorProc* const coinErrors = clCoinErrorProc::getInstance()) {
        coinErrors->m_enable = on;
    }
}

bool ChallengerSeen(bool const requireFound, bool const excludeOwn) {
    clNet const* const net = clNet::getInstance();
    // The found count must exceed one even when the own cabinet is not left out, so a cabinet
    // alone on the link never sees itself as a challenger. With both flags set, the loop tests the
    // same conditions as OtherCabinetRecruits.
    if (net == nullptr || net->getFoundCount() <= 1) {
        return false;
    }
    int const own = net->getPcbId();
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (excludeOwn && pcb == own) {
            continue;
        }
        if (net->isBattleEntry(pcb) && net->CheckFound(pcb) && (!requireFound || net->isFound(pcb))) {
            return true;
        }
    }
    return false;
}

}  // namespace nsAttractPage
