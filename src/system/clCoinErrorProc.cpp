/*
 * Each frame update() decides from the play state whether coin errors belong on the current
 * screen, then moves between idle and active. Raise makes it active: it fills the shared
 * clDrawError screen, leaves linked play and flags the application. It becomes idle when both
 * faults are gone or the play state moves to another screen. draw() relies on the two flags
 * update() leaves behind, so update() comes first in a frame.
 */
#include "system/clCoinErrorProc.h"

#include "audio/SNDInterface.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "system/LeaveLinkedPlay.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clDrawError.h"
#include "system/clFiber.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/clTestMode.h"

namespace {

// The play state's second attract flag: the attract loop starts with its logo page.
constexpr int ATTRACT_LOGO_FLAG = 1;

// Without a game the state is 0, which belongs to neither group of screens, so no coin error is
// raised.
int JoinState() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->m_scene : 0;
}

bool InAttract(int joinState) {
    return joinState >= 1 && joinState <= 7;
}

// Screens outside the attract loop on which coin errors are shown, and which go on afterwards.
bool OnContinuingScreen(int joinState) {
    return joinState == 27 || joinState == 29 || joinState == 31;
}

bool CoinJammed() {
    clCoin const* const coin = clCoin::getInstance();
    return coin != nullptr && coin->getError(0) == clCoin::ERROR_JAM;
}

int AttractVolumeSetting() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode != nullptr ? testMode->m_param[TM_VOL_ATTRACT] : 0;
}

void HideCoinScreen() {
    if (clDrawError* const screen = clDrawError::getInstance()) {
        screen->m_coin_shown = false;
    }
}

}  // namespace

clCoinErrorProc* clCoinErrorProc::create() {
    if (sm_instance == nullptr) {
        new clCoinErrorProc();
    }
    return sm_instance;
}

clCoinErrorProc::clCoinErrorProc() {
    sm_instance = this;
}

clCoinErrorProc::~clCoinErrorProc() = default;

// The screen's flag set here is provisional: SetErrorCoin sets it again from the type and clears
// it for anything but 16 and 17.
void clCoinErrorProc::Raise(std::uint32_t type, bool withJoinState) {
    m_error_type = type;
    clDrawError* const screen = clDrawError::getInstance();
    int const joinState = JoinState();
    if (screen != nullptr) {
        if (withJoinState) {
            screen->m_join_state = joinState;
        }
        screen->m_coin_shown = true;
    }
    if (withJoinState && InAttract(joinState)) {
        nsAudio::SNDSetAttractVolume(0, true);
    }
    if (screen != nullptr) {
        screen->SetErrorCoin(static_cast<int>(type));
    }
    if (clNet* const net = clNet::getInstance()) {
        LeaveLinkedPlay(*net);
    }
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_error_present = true;
    }
    m_active = true;
}

void clCoinErrorProc::SetError(int type) {
    Raise(static_cast<std::uint32_t>(type), false);
}

void clCoinErrorProc::update(clFiber* fiber) {
    if (!m_enable) {
        return;
    }
    int const joinState = JoinState();
    m_shown_here = InAttract(joinState) || OnContinuingScreen(joinState);

    // The play state moved on while an error was up: the screen is dropped here even if the fault
    // persists, and a return to a handled screen raises it again.
    if (!m_shown_here) {
        if (m_active) {
            nsAudio::SNDSetAttractVolume(AttractVolumeSetting(), false);
            HideCoinScreen();
            m_active = false;
        }
        return;
    }

    // Faults are raised only from idle. If a jam is up as type 16 and the switch then sticks, the
    // type stays 16, and the screen stays until both are gone.
    if (!m_active) {
        bool raised = false;
        if (CoinJammed()) {
            Raise(TYPE_COIN_JAM, true);
            raised = true;
        }
        // Raised second, so a stuck switch wins when both hold.
        if (q7JvioGetServiceError()) {
            Raise(TYPE_SERVICE_STUCK, true);
            raised = true;
        }
        if (!raised) {
            return;
        }
    }

    if (!CoinJammed() && !q7JvioGetServiceError()) {
        // In the attract states the running sequence is ended and the application is given the
        // next one to start. States 27, 29 and 31 keep their sequence.
        if (!OnContinuingScreen(joinState)) {
            if (fiber != nullptr) {
                fiber->Kill();
            }
            if (clApplication* const application = clApplication::getInstance()) {
                application->m_attract_count = 0;
                application->m_next_seq_id = SEQ_ID_COIN_ERROR_CLEARED;
            }
            if (clAtractGame* const attract = clAtractGame::getInstance()) {
                attract->m_challengers = false;
            }
        }
        if (InAttract(joinState)) {
            nsAudio::SNDSetAttractVolume(AttractVolumeSetting(), true);
        }
        HideCoinScreen();
        m_active = false;
        if (clGame* const game = clGame::getInstance()) {
            game->m_attract_flag[ATTRACT_LOGO_FLAG] = false;
        }
    }

    // Tested again because the block above may just have ended the error.
    if (m_active && m_shown_here) {
        if (clDrawError* const screen = clDrawError::getInstance()) {
            screen->update();
        }
    }
}

void clCoinErrorProc::draw() {
    if (m_active && m_shown_here) {
        if (clDrawError* const screen = clDrawError::getInstance()) {
            screen->draw();
        }
    }
}
