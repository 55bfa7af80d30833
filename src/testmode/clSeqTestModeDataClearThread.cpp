/*
 * Runs the operator page that resets stored data after a YES/NO question. Run calls one state per
 * frame: selectMain picks a row, selectYesNo asks and on YES calls Perform, and decide holds the
 * result message before selectMain takes over again. Perform maps the row to one of the static
 * resets, which work on the clTestMode or clGhostManager singletons and report success as a bool.
 * Draw picks its texts from the current state together with the busy and failed flags, so the
 * order in which these change matters.
 */
#include "testmode/clSeqTestModeDataClearThread.h"

#include "audio/SNDInterface.h"
#include "common/clPoint2f.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clCoin.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFile.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <array>

namespace {



// Moves a value that has left the range to the opposite end: with 0..4, 5 becomes 0 and -1 becomes
// 4.
int Wrap(int value, int first, int last) {
    return value > last ? first : (value < first ? last : value);
}

}  // namespace

struct clSeqTestModeDataClearThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    // Frames left for the result message; set after Perform and counted down in decide.
    int countdown = 0;
    int choice = CHOICE_NO;
    int choiceBlink = 0;
    std::array<std::uint32_t, 2> choiceColours{nsTestMode::WHITE, nsTestMode::WHITE};
    // Stays set from the first frame of the question until selectMain runs again, so it also
    // covers the result message. While it is set the cursor does not blink.
    bool question = false;
    bool unlocked = false;
    // Set by the two resets that wait first, and cleared when the result message ends.
    bool busy = false;
    bool failed = false;
    bool enter = false;
    nsTestMode::clTestModeRepeat rowRepeat;
    nsTestMode::clTestModeInputAssist<int> choiceAssist;
};

clSeqTestModeDataClearThread::clSeqTestModeDataClearThread()
    : m_state(&clSeqTestModeDataClearThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {}

// Defined here because the unique_ptr member needs the complete stPimpl type to delete it.
clSeqTestModeDataClearThread::~clSeqTestModeDataClearThread() = default;

void clSeqTestModeDataClearThread::Run(void*) {
    // Player files received from linked cabinets join the store before anything is cleared.
    if (clGame* const game = clGame::getInstance()) {
        game->UpdateMergeGhostManager(true);
    }
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            return;
        }
        p.enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        int const row = p.cursor.Row();
        // The unlocking press also reaches selectMain below, so it opens the question for PROFILE
        // DATA INITIALIZE in the usual way.
        if (row == ROW_PROFILE && p.enter && nsTestMode::ButtonHeld(clInputDevice::BUTTON_SHIFT_3) &&
            nsTestMode::ButtonHeld(clInputDevice::BUTTON_SERVICE)) {
            p.unlocked = true;
        }
        if (row == ROW_EXIT && p.enter) {
            break;
        }
        m_state(*this);
        if (!p.question) {
            p.cursor.Blink();
        }
        Yield();
    }
    // No periodic power-time save on this page: its resets own those files.
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeDataClearThread::selectMain() {
    stPimpl& p = *m_pimpl;
    nsTestMode::stSelectSwitches const switches = nsTestMode::ReadSelectSwitches();
    // The rows repeat twice as soon: the hold counts two a frame.
    if (switches.nextHeld || switches.previousHeld) {
        p.rowRepeat.m_hold_count += 1;
    }
    int const step = p.rowRepeat.Step(switches);
    if (step != 0) {
        // The cursor moves before ENTER is looked at, so the question opens for the row reached in
        // this frame.
        int next = Wrap(p.cursor.Row() + step, 0, ROW_EXIT);
        // Steps once more in the same direction over the hidden row: down from row 1 lands on 3,
        // up from row 3 lands on 1.
        if (next == ROW_FACES && !p.unlocked) {
            next = Wrap(next + step, 0, ROW_EXIT);
        }
        p.cursor.MoveTo(next);
    }
    p.question = false;
    if (p.enter && p.cursor.Row() <= ROW_PROFILE) {
        m_state = &clSeqTestModeDataClearThread::selectYesNo;
    }
}

// Runs the reset for the row and records its result in failed. It is called from inside
// selectYesNo, and m_state changes only after it returns.
void clSeqTestModeDataClearThread::Perform(int row) {
    stPimpl& p = *m_pimpl;
    bool ok = true;
    switch (row) {
        case ROW_BOOKKEEPING:
            ok = InitBookkeeping();
            break;
        case ROW_MENU_SETTING:
            ok = InitBackupMemory();
            break;
        case ROW_FACES:
        case ROW_PROFILE:
            p.busy = true;
            // These yields suspend the fiber inside the state call. m_state still is selectYesNo
            // and busy is set, which is the combination Draw needs for the waiting text. Run's
            // loop stands still meanwhile, so no switches are read.
            for (int frame = 0; frame < WAIT_FRAMES; ++frame) {
                Yield();
            }
            ok = row == ROW_FACES ? RemoveAllPhotos() : InitAllMemory();
            break;
        default:
            break;
    }
    p.failed = !ok;
}

// Handles one frame of the question. ENTER either performs the reset or goes back to the rows;
// otherwise the switches move between NO and YES.
void clSeqTestModeDataClearThread::selectYesNo() {
    stPimpl& p = *m_pimpl;
    p.question = true;
    bool answered = false;
    if (p.enter) {
        p.choiceColours[CHOICE_YES] = nsTestMode::WHITE;
        if (p.choice == CHOICE_YES) {
            Perform(p.cursor.Row());
            p.countdown = MESSAGE_COUNTDOWN;
            // Back to NO before the next question can open, so a second ENTER there does not
            // repeat a reset.
            p.choice = CHOICE_NO;
            m_state = &clSeqTestModeDataClearThread::decide;
        } else {
            m_state = &clSeqTestModeDataClearThread::selectMain;
        }
        p.choiceBlink = 0;
        answered = true;
    }
    // On the answering frame the choice must not move, or the next question could open on YES.
    if (!answered) {
        int const next = p.choiceAssist.Update(p.choice, CHOICE_NO, CHOICE_YES);
        if (next != p.choice) {
            p.choiceColours[static_cast<std::size_t>(p.choice)] = nsTestMode::WHITE;
            p.choice = next;
            p.choiceBlink = 0;
        }
    }
    p.choiceBlink += 1;
    // The counter runs 0..60, a cycle of 61 frames: the choice is red for 0..30 and white for
    // 31..60.
    if (p.choiceBlink > 60) {
        p.choiceBlink = 0;
    }
    p.choiceColours[static_cast<std::size_t>(p.choice)] = p.choiceBlink <= 30 ? nsTestMode::RED : nsTestMode::WHITE;
}

void clSeqTestModeDataClearThread::decide() {
    stPimpl& p = *m_pimpl;
    p.countdown -= 1;
    // Tested after the decrement, so a countdown of 60 ends on the 61st call, when it reaches -1.
    if (p.countdown < 0) {
        p.countdown = 0;
        p.busy = false;
        m_state = &clSeqTestModeDataClearThread::selectMain;
    }
}

void clSeqTestModeDataClearThread::showQuestion() {
    if (nsTestMode::ButtonTriggered(clInputDevice::BUTTON_TEST)) {
        m_state = &clSeqTestModeDataClearThread::selectYesNo;
    }
}

// Clears the counters in memory first and then writes them out file by file; without a store it
// reports failure.
bool clSeqTestModeDataClearThread::InitBookkeeping() {
    clTestMode* const store = clTestMode::getInstance();
    if (store == nullptr) {
        return false;
    }
    store->InitBookKeeping();
    // The operator is shown whether the files were stored, not whether they were handed over.
    nsTestModeFile::clWaitForSaves const waited;
    // Every save runs even after one failed, so that as much as possible is cleared on disk.
    bool saved = store->SaveParamBK1();
    // The save stands to the left of && on purpose: the other way round, an earlier failure would
    // skip the call.
    saved = store->SaveParamBK2() && saved;
    saved = store->SaveParamBK3() && saved;
    saved = store->SaveParamBK4() && saved;
    saved = store->SaveParamBK5() && saved;
    saved = store->SaveParamBK6() && saved;
    // The totals are cleared with the counters: coin.bin would bring them back at the next start.
    saved = store->SaveCoin() && saved;
    saved = store->SavePowerTime() && saved;
    // Both stamps are set to the current date, so neither keeps a moment from before the reset.
    store->m_power_stamp = clApplication::GetDate();
    store->m_power_saved = clApplication::GetDate();
    saved = store->InitPowerOnTimes() && saved;
    return saved;
}

// Restores the default settings, saves them and applies them to the running program.
// SetDefaultParam has to come first because the volumes and the network group below are read from
// m_param.
bool clSeqTestModeDataClearThread::InitBackupMemory() {
    clTestMode* const store = clTestMode::getInstance();
    if (store == nullptr) {
        return false;
    }
    store->SetDefaultParam();
    nsTestModeFile::clWaitForSaves const waited;
    bool saved = store->SaveCoinParam();
    saved = store->SaveCamSetParam() && saved;
    saved = store->saveGameOptionsParam(false) && saved;
    saved = store->SaveSoundParam() && saved;
    saved = store->SaveCamErrorFlag() && saved;
    saved = store->saveIFInitParam(false) && saved;
    // Passes the restored volumes to the sound system at once, so they do not wait for a restart.
    nsAudio::SNDSetBgmVolume(store->m_param[TM_VOL_BGM]);
    nsAudio::SNDSetSeVolume(store->m_param[TM_VOL_SE]);
    nsAudio::SNDSetEngineVolume(store->m_param[TM_VOL_ENGINE]);
    nsAudio::SNDSetVoiceVolume(store->m_param[TM_VOL_VOICE]);
    nsAudio::SNDSetMasterVolume(store->m_param[TM_VOL_GAME], true);
    nsAudio::SNDSetAttractVolume(store->m_param[TM_VOL_ATTRACT], true);
    store->PushCoinSettings();
    // Both fields are cleared ahead of SaveOtherModeParam, which is the last save of this reset.
    store->m_measurement = 0;
    store->m_default_face_set = 0;
    saved = store->SaveOtherModeParam() && saved;
    // A missing network object only skips this step; it does not make the reset count as failed.
    if (clNet* const net = clNet::getInstance()) {
        net->setGroup(store->m_param[TM_NET_GROUP]);
        net->setInterfaceAddress();
    }
    return saved;
}

bool clSeqTestModeDataClearThread::RemoveAllPhotos() {
    clGhostManager* const ghosts = clGhostManager::getInstance();
    // A missing ghost manager counts as a failure, so the page does not report photos as removed.
    return ghosts != nullptr && ghosts->removeAllPhoto();
}

bool clSeqTestModeDataClearThread::InitAllMemory() {
    clGhostManager* const ghosts = clGhostManager::getInstance();
    bool const cleared = ghosts != nullptr && ghosts->clear();
    // Each result is kept in its own variable, so the merge setting is cleared even when clearing
    // the ghosts failed.
    bool const setting = clSeqGhostMergeThread::ClearMergeSetting();
    return cleared && setting;
}

void clSeqTestModeDataClearThread::Draw() {
    using nsTestMode::WHITE;
    stPimpl const& p = *m_pimpl;
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (row == ROW_FACES && !p.unlocked) {
            continue;
        }
        stTestModeMenuItem const& item = DCMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, RowColour(row), item.anchor, FONT_20);
    }
    stTestModeMenuItem const& profile = DCMenu[ROW_PROFILE];
    nsTestMode::DrawFont(clPoint2f(profile.x, profile.y + 100.0f), CAUTION, WHITE, profile.anchor, FONT_20);
    stTestModeMenuItem const& at = DCMenu[static_cast<std::size_t>(p.cursor.Row())];
    // The question, the waiting text and the result are placed to the right of the selected row,
    // which cannot change while they are shown.
    clPoint2f const q(at.x + 330.0f, at.y);
    bool const asking = m_state.Is(&clSeqTestModeDataClearThread::selectYesNo);
    if (asking && !p.busy) {
        nsTestMode::DrawFont(q, "?", WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
        nsTestMode::DrawFont(clPoint2f(q.x + 30.0f, q.y), "NO", p.choiceColours[CHOICE_NO], DATRUMS_CENTER_MIDDLE,
                             FONT_20);
        nsTestMode::DrawFont(clPoint2f(q.x + 30.0f, q.y + 30.0f), "YES", p.choiceColours[CHOICE_YES],
                             DATRUMS_CENTER_MIDDLE, FONT_20);
    }
    int const row = p.cursor.Row();
    if (asking && p.busy && (row == ROW_FACES || row == ROW_PROFILE)) {
        nsTestMode::DrawFont(clPoint2f(q.x + 60.0f, q.y), "PLEASE WAIT...", WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    }
    // decide keeps busy set after a waiting reset, but the waiting text above needs selectYesNo,
    // so the two texts never overlap.
    if (m_state.Is(&clSeqTestModeDataClearThread::decide)) {
        nsTestMode::DrawFont(clPoint2f(q.x + 60.0f, q.y), p.failed ? "It Failed." : "COMPLETED!", WHITE,
                             DATRUMS_CENTER_MIDDLE, FONT_20);
    }
}

int clSeqTestModeDataClearThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

int clSeqTestModeDataClearThread::Choice() const {
    return m_pimpl->choice;
}

bool clSeqTestModeDataClearThread::Unlocked() const {
    return m_pimpl->unlocked;
}

bool clSeqTestModeDataClearThread::Asking() const {
    return m_pimpl->question;
}

bool clSeqTestModeDataClearThread::Busy() const {
    return m_pimpl->busy;
}

bool clSeqTestModeDataClearThread::Failed() const {
    return m_pimpl->failed;
}

// The row in question stays white because its YES/NO choice blinks instead; other rows take the
// cursor's colour.
std::uint32_t clSeqTestModeDataClearThread::RowColour(int row) const {
    if (m_pimpl->question && row == m_pimpl->cursor.Row()) {
        return nsTestMode::WHITE;
    }
    return m_pimpl->cursor.Colour(row);
}

int SeqTestModeDataClear() {
    return RunFlowSequence<clSeqTestModeDataClearThread>("test mode data clear");
}
