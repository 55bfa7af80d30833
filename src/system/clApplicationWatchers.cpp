// The watchers of the frame loop: credit and start in the attract scenes, the test switch,
// lasting device errors and the battle link. Each ends the running sequence, when the cabinet's
// state demands it, by setting the next-sequence id and killing the fiber.
#include "system/clApplication.h"

#include "game/clGame.h"
#include "network/clNet.h"
#include "game/clAtractGame.h"
#include "system/clAppSystem.h"
#include "system/clCoin.h"
#include "system/clCoinErrorProc.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"
#include "system/clKickback.h"
#include "system/clMenuInput.h"
#include "system/clSystemQ7.h"
#include "testmode/clTestMode.h"

#include <algorithm>

namespace {

constexpr int SW_START = 2;
constexpr int BATTLE_MODE = 2;
constexpr int SCENE_BATTLE_FIRST = 14;
constexpr int SCENE_BATTLE_ENTRY_LAST = 16;
constexpr int SCENE_BATTLE_LAST = 21;
constexpr int SCENE_RACE_END = 22;  // the battle race from its goal or time-up onward
constexpr int SCENE_UNWATCHED = 30;
constexpr int LINK_RECOVERY_SECONDS = 5;
constexpr int PLAY_STATE_COUNT_DOWN = 1;  // the race's cars still held on the grid

// A partner that publishes a scene before the battle's has gone on to a play of its own (its
// battle ended, or it was never fixed in this one): it will not come to this battle's next
// barrier.
bool LeftForANewPlay(int partnerState) {
    return partnerState > 0 && partnerState < SCENE_BATTLE_FIRST;
}

// From the fixing of the members to the race's start every wait of this cabinet is one for its
// partners, and a partner's wait runs for minutes on a slow cabinet. Before that a partner still
// in its menus may be on its way; once the race runs, its link decides who is still racing.
bool WaitingForFixedMembers(clGame const& game) {
    return (game.m_scene > SCENE_BATTLE_FIRST && game.m_scene < SCENE_BATTLE_LAST) ||
           (game.m_scene == SCENE_BATTLE_LAST && game.m_play_state.eState <= PLAY_STATE_COUNT_DOWN);
}

void SaveCoinBookkeeping() {
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->SaveCoin();
    }
}

bool InAttractScene(int scene) {
    return scene >= 1 && scene <= 7;
}

bool InRange(int value, int first, int last) {
    return value >= first && value <= last;
}

}  // namespace

// --- attract and title -------------------------------------------------------------------------

void clApplication::StartPlay(clFiber* fiber, bool& started) {
    // One start per watch: a second one in the same frame would take the cost twice.
    if (started) {
        return;
    }
    started = true;
    FadeOutToBuffer();
    m_next_seq_id = SEQ_ID_START;
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->enoughCoin(0, clCoin::COST_PLAY);
        coin->setcheckCoinFlag(true);
        m_last_coin = coin->getCoin(0);
    }
    SaveCoinBookkeeping();
    fiber->Kill();
}

void clApplication::StartWithoutCharge(clFiber* fiber, bool& started) {
    if (started) {
        return;
    }
    started = true;
    FadeOutToBuffer();
    m_next_seq_id = SEQ_ID_START;
    if (clCoin* const coin = clCoin::getInstance()) {
        coin->setcheckCoinFlag(true);
    }
    fiber->Kill();
}

void clApplication::GoToTitle(clFiber* fiber, bool& started) {
    if (started) {
        return;
    }
    started = true;
    FadeOutToBuffer();
    if (clGame* const game = clGame::getInstance()) {
        game->m_attract_flag[1] = false;
    }
    m_next_seq_id = SEQ_ID_TITLE;
    if (clCoin const* const coin = clCoin::getInstance()) {
        m_last_coin = coin->getCoin(0);
    }
    SaveCoinBookkeeping();
    fiber->Kill();
}

void clApplication::CoinRules(clFiber* fiber, bool& started, int credit, int cost, bool start) {
    bool const firstAttractFlag = clGame::getInstance()->m_attract_flag[0];
    if (cost != m_last_coin + 1) {
        bool const unchanged = !m_coin_inserted && credit == m_last_coin;
        bool const attractOwnsCoin = m_coin_inserted && firstAttractFlag;
        if (!unchanged && !attractOwnsCoin && !started) {
            if (credit >= cost) {
                StartPlay(fiber, started);
            } else {
                GoToTitle(fiber, started);
            }
        }
    } else if (!m_coin_changed_in_sync) {
        if (credit != m_last_coin) {
            StartPlay(fiber, started);
        }
    } else {
        GoToTitle(fiber, started);
    }
    if (start) {
        m_last_coin = credit;
        if (m_last_coin >= cost) {
            StartPlay(fiber, started);
        }
    }
}

void clApplication::TitleLoopSeqMove(clFiber* fiber) {
    clGame* const game = clGame::getInstance();
    clCoin* const coin = clCoin::getInstance();
    if (fiber == nullptr || game == nullptr || coin == nullptr) {
        return;
    }
    int const scene = game->m_scene;
    int const cost = coin->getCost(clCoin::COST_PLAY);
    int const credit = coin->getCoin(0);
    clMenuInput const* const menu = clMenuInput::getInstance();
    bool const start = menu != nullptr && menu->chkSW(SW_START);
    clCoinErrorProc const* const coinError = clCoinErrorProc::getInstance();
    bool const coinErrorActive = coinError != nullptr && coinError->m_active;
    bool started = false;

    if (m_last_coin < cost && !m_coin_flag && !m_test_mode) {
        m_coin_flag = true;
    }
    if (coin->isFreePlay()) {
        if (InAttractScene(scene) && start) {
            StartWithoutCharge(fiber, started);
        }
        return;
    }
    if (coinErrorActive) {
        if (start) {
            m_last_coin = credit;
            if (m_last_coin >= cost) {
                StartPlay(fiber, started);
            }
        }
        return;
    }
    switch (scene) {
        case 1:
        case 2:
        case 3:
        case 5:
            if (m_coin_flag && m_last_coin >= cost) {
                StartWithoutCharge(fiber, started);
            }
            CoinRules(fiber, started, credit, cost, start);
            return;
        case 6: {
            clAtractGame const* const attract = clAtractGame::getInstance();
            bool const camera = attract != nullptr && attract->m_camera;
            if (camera && m_coin_flag && m_last_coin >= cost) {
                StartPlay(fiber, started);
                m_coin_flag = false;
            }
            CoinRules(fiber, started, credit, cost, start);
            return;
        }
        case 4:
        case 7:
            if (m_coin_flag && m_last_coin >= cost) {
                StartWithoutCharge(fiber, started);
            }
            if (cost == m_last_coin + 1 && credit != m_last_coin) {
                StartPlay(fiber, started);
            } else if (credit != m_last_coin && !started) {
                if (credit < cost) {
                    m_next_seq_id = SEQ_ID_NONE;
                    m_last_coin = credit;
                    SaveCoinBookkeeping();
                } else {
                    StartPlay(fiber, started);
                }
            }
            if (m_coin_inserted && game->m_attract_flag[0] && !started) {
                if (credit >= cost) {
                    StartPlay(fiber, started);
                } else {
                    GoToTitle(fiber, started);
                }
            }
            if (start) {
                m_last_coin = credit;
                if (m_last_coin >= cost) {
                    StartPlay(fiber, started);
                }
            }
            return;
        default:
            return;
    }
}

// --- test switch -------------------------------------------------------------------------------

void clApplication::EnterTestMode(bool setTestMode) {
    // A race leaves the sequence layer drawn straight to the window, which nothing clears; the
    // attract pages after it cover the whole screen, but the test mode's pages are words on black
    // and would pile up over each other and the page the switch interrupted. Entering goes back to
    // the cleared buffer, as the attract's own exits do.
    FadeOutToBuffer();
    m_next_seq_id = SEQ_ID_TEST_MODE;
    m_test_entry_frames = 0;
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_test_request = false;
    }
    m_fibers.KillAll();
    m_coin_flag = false;
    if (setTestMode) {
        m_test_mode = true;
    }
    if (clCoinErrorProc* const coinError = clCoinErrorProc::getInstance()) {
        coinError->m_active = false;
        coinError->m_shown_here = false;
    }
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_coin_shown = false;
    }
}

void clApplication::SeqMoveTestMode() {
    clInputDevice const* const input = clInputDevice::getInstance();
    clTestMode* const testMode = clTestMode::getInstance();
    bool const joypadTrigger =
        input != nullptr && input->getTrigger(clInputDevice::BUTTON_TEST, clInputDevice::DEVICE_JOYPAD);
    bool const boardHeld =
        input != nullptr && input->getButton(clInputDevice::BUTTON_TEST, clInputDevice::DEVICE_IO_BOARD);

    if (!m_watch_block) {
        if (m_test_mode) {
            m_test_hold_count = 0;
            m_test_entry_frames += 1;
            if (m_test_entry_frames == 1) {
                FadeOut();
                m_next_seq_id = SEQ_ID_TEST_MODE;
                m_test_entry_frames = 10;
            }
            if (joypadTrigger) {
                FadeOut();
                if (testMode != nullptr) {
                    testMode->m_test_request = true;
                }
            }
            if (boardHeld) {
                m_test_switch_flag = true;
            } else if (m_test_switch_flag) {
                FadeOut();
                if (testMode != nullptr) {
                    testMode->m_test_request = true;
                }
                m_test_switch_flag = false;
            }
        } else if (joypadTrigger) {
            EnterTestMode(true);
        } else {
            if (boardHeld) {
                m_test_switch_latch = true;
                m_test_switch_flag = true;
            }
            if (m_test_switch_latch) {
                if (boardHeld) {
                    if (m_test_hold_count == TEST_SWITCH_HOLD_FRAMES) {
                        EnterTestMode(false);
                        m_test_frames = 0;
                    }
                    m_test_hold_count += 1;
                } else {
                    m_test_switch_latch = false;
                    m_test_hold_count = 0;
                }
            }
        }
    }

    if (m_test_mode) {
        m_test_frames += 1;
        if (testMode != nullptr && testMode->m_test_request && m_test_frames > 5) {
            m_fibers.KillAll();
            m_next_seq_id = SEQ_ID_LEAVE_TEST;
        }
    } else {
        m_test_frames = 0;
    }
}

// --- device errors -----------------------------------------------------------------------------

int clApplication::ShowError() {
    bool const boardError = clSystemQ7::isError();
    clKickback* const wheel = clKickback::getInstance();
    bool const wheelError = wheel != nullptr && wheel->getErrorString()[0] != '\0';
    clDrawError* const drawError = clDrawError::getInstance();
    // With STEERING POWER off (the operator's emergency setting) a wheel-board error raises no
    // error screen at all; the I/O board's error counts whether or not a wheel is fitted.
    clTestMode const* const testMode = clTestMode::getInstance();
    bool const wheelCheck = testMode == nullptr || testMode->m_steering_power_flag;

    if (!m_error_present && !m_error_active) {
        if (boardError) {
            m_error_code = clDrawError::ERROR_IO_BOARD;
            m_error_active = true;
            if (drawError != nullptr) {
                drawError->m_join_state = clGame::getInstance() != nullptr ? clGame::getInstance()->m_scene : 0;
            }
        } else if (wheelError && wheelCheck && drawError != nullptr) {
            m_error_code = drawError->setError(wheel->getErrorString(), 0);
            m_error_active = m_error_code != -1;
            drawError->m_join_state = clGame::getInstance() != nullptr ? clGame::getInstance()->m_scene : 0;
        }
    }
    m_error_present = boardError || (wheelError && wheelCheck);
    if (!m_error_present) {
        m_error_active = false;
        m_error_frame_count = 0;
    }
    if (m_error_active) {
        m_error_frame_count = std::min(m_error_frame_count + 1, ERROR_FRAMES_MAX);
        if (m_error_frame_count == ERROR_SHOW_FRAMES && m_error_code != -1) {
            if (drawError != nullptr) {
                drawError->setError(m_error_code, 0);
            }
            if (clGraphics* const graphics = clGraphics::getInstance()) {
                graphics->setUseBuffer(false);
            }
            CutNet();
        }
    }
    m_error_frames = std::min(m_error_frame_count, ERROR_FRAMES_MAX);
    return 100;
}

void clApplication::SetError(int code) {
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->setError(code, 0);
    }
    if (clGraphics* const graphics = clGraphics::getInstance()) {
        graphics->setUseBuffer(false);
    }
    CutNet();
    m_error_active = true;
}

// --- battle link -------------------------------------------------------------------------------

void clApplication::NetConnectionError(clFiber*) {
    clGame* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    if (game == nullptr || net == nullptr) {
        return;
    }
    if (game->m_battle_permit == 0 || !net->checkAgreeLinkGroupId()) {
        m_permit_missing_frames += 1;
        if (m_permit_missing_frames > PERMIT_MISSING_FRAMES) {
            net->setBattleEntry(false);
        }
    } else {
        m_permit_missing_frames = 0;
    }
    bool const inBattle = game->m_mode == BATTLE_MODE || game->m_mode2 == BATTLE_MODE ||
                          m_battle_error_count > 0;
    // The race link gives up in the same engine step that ends the race on a time-up, and the race
    // publishes its end at once: its request still ends the battle. The other loss tests stay with
    // the scenes before the race's end, where a partner leaving a finished race is no loss.
    bool const watched = InRange(game->m_scene, SCENE_BATTLE_FIRST, SCENE_BATTLE_LAST) ||
                         (m_force_link_error && game->m_scene == SCENE_RACE_END);
    if (!m_test_mode && inBattle && watched) {
        SecondNetErrorCheck();
    }
}

int clApplication::SecondNetErrorCheck() {
    clGame* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    if (game == nullptr || net == nullptr) {
        return 1000;
    }
    int const own = game->m_own_pcb;
    if (game->m_scene == SCENE_BATTLE_FIRST) {
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            int const state = net->getJoinState(pcb);
            bool const waiting = InRange(state, SCENE_BATTLE_FIRST, SCENE_BATTLE_ENTRY_LAST) &&
                                 !net->isBattleEntry(pcb) && !net->getConnectError(pcb);
            game->SetBattleMember(pcb, pcb != own && net->isFound(pcb) && (net->isBattleEntry(pcb) || waiting));
        }
    }

    int participants = 0;
    int playing = 0;
    int inRace = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb == own || !game->IsBattleMember(pcb)) {
            continue;
        }
        ++participants;
        if (net->isFound(pcb) && net->isPlay(pcb) && !net->isSingle(pcb)) {
            ++playing;
        }
        if (InRange(net->getJoinState(pcb), SCENE_BATTLE_FIRST, SCENE_BATTLE_LAST)) {
            ++inRace;
        }
    }

    if (playing > m_link_max) {
        m_link_max = playing;
    } else if (playing < m_link_max) {
        m_link_lost[1] = true;
    }

    bool lostFound = false;
    bool broken = false;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (pcb == own || !game->IsBattleMember(pcb)) {
            continue;
        }
        int const state = net->getJoinState(pcb);
        if (net->isBattle(pcb) || net->isPlay(pcb)) {
            bool const gone = state == 0 || state == SCENE_UNWATCHED ||
                              (LeftForANewPlay(state) && WaitingForFixedMembers(*game));
            if (gone && net->isFound(pcb)) {
                m_link_lost[0] = true;
                lostFound = true;
                break;
            }
        }
        if (net->getConnectError(pcb)) {
            broken = true;
            break;
        }
    }

    int const limit = LINK_RECOVERY_SECONDS * clAppSystem::CurrentFrameRate();
    if (m_link_lost[1] && (m_battle_error_count > 0 || playing == 0 || inRace == 0)) {
        m_link_lost[0] = true;
    }
    if (playing == 0 && m_link_max == 0) {
        m_link_lost = {true, true};
    }
    if (broken || m_force_link_error) {
        m_link_lost = {true, true};
        net->setConnectError(true);
        m_link_error_frames = limit;
    }
    bool const countDiffers = participants != m_link_max;
    if (countDiffers) {
        m_link_lost = {true, true};
    }

    if ((m_link_lost[0] && m_link_lost[1]) || lostFound || countDiffers) {
        m_link_error_frames += LinkErrorFramesCounted();
        if (m_link_error_frames < limit) {
            bool const nothingElse = !lostFound && !broken && !m_force_link_error && !countDiffers;
            if (m_link_lost[1] && m_link_max != 0 && playing == m_link_max && nothingElse) {
                m_link_error_frames = 0;
                m_link_lost = {false, false};
                net->setConnectError(false);
            }
        } else {
            AbortBattle();
        }
    }
    m_link_error_frames = std::min(m_link_error_frames, LINK_ERROR_FRAMES_MAX);
    return 1000;
}

int clApplication::LinkErrorFramesCounted() {
    // The first frame of a problem counts at once and starts the clock of the count.
    if (m_link_error_frames == 0) {
        m_link_error_count.Restart();
    }
    return m_link_error_count.Step(clAppSystem::CurrentFrameRate());
}

void clApplication::AbortBattle() {
    clGame* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    FadeOut();
    m_link_lost[1] = false;
    net->setBattleEntry(false);
    net->setConnectError(true);
    m_battle_error_count = 0;
    m_force_link_error = false;  // answered: a later battle starts without it
    game->m_mode2 = 1;
    m_fibers.KillAll();
    m_next_seq_id = SEQ_ID_BATTLE_ABORTED;
    game->m_battle = 0;
    net->setBattlePcbBitOld(0);
    m_battle_aborted = true;
}
