/*
 * Watches the link to the I/O board and keeps asking for a new set-up while it is down. Run calls
 * CheckLink once a frame; it sets linkNg for Draw, the shared warning flag in clDrawError, and a
 * count of bad frames that leads to RequestReconnection. The request is only a flag in the record
 * of clSignalSystemQ7, set under that record's lock, so this page does not carry out the set-up
 * itself. The page has no row selection: the cursor starts on EXIT and nothing here moves it.
 */
#include "testmode/clSeqTestModePcbThread.h"

#include "common/clPoint2f.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clDrawError.h"
#include "system/clInputDevice.h"
#include "system/clSignalService.h"
#include "system/clSignalSystemQ7.h"
#include "system/clSystemQ7.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestModeInputAssist.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"

#include <string>

namespace {

void SetIoError(bool on) {
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_io_error = on;
    }
}

// Used as the number of frames in one second; without clAppSystem 60 is assumed.
int FrameRate() {
    clAppSystem const* const system = clAppSystem::getInstance();
    return system != nullptr ? system->getFrameRate() : 60;
}

}  // namespace

struct clSeqTestModePcbThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    int errorCount = 0;
    // False until the first CheckLink, so a Draw before it would show the link as up.
    bool linkNg = false;
    int requests = 0;
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModePcbThread::clSeqTestModePcbThread() : m_pimpl(std::make_unique<stPimpl>()) {}

clSeqTestModePcbThread::~clSeqTestModePcbThread() {
    // The warning belongs to this page: once it is left, a board that came back meanwhile (or
    // later) must not go on showing "I/O ERROR".
    SetIoError(false);
}

void clSeqTestModePcbThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        if (nsTestMode::QuitRequested()) {
            return;
        }
        clInputDevice const* const input = clInputDevice::getInstance();
        if (p.cursor.Row() == ROW_EXIT && input != nullptr &&
            input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL)) {
            break;
        }
        p.cursor.Blink();
        CheckLink();
        p.power.Tick();
        Yield();
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModePcbThread::CheckLink() {
    stPimpl& p = *m_pimpl;
    // Both are needed: no error reported and sm_init_flag set. A board without an error but not
    // yet initialised counts as down.
    if (!clSystemQ7::isError() && clSystemQ7::sm_init_flag) {
        p.linkNg = false;
        SetIoError(false);
        return;
    }
    p.linkNg = true;
    SetIoError(true);
    p.errorCount += 1;
    // At 60 frames a second the 60th bad frame asks. The count restarts even when
    // RequestReconnection turns back early, so the next try is a full second away.
    if (p.errorCount >= FrameRate()) {
        RequestReconnection();
        p.errorCount = 0;
    }
}

void clSeqTestModePcbThread::RequestReconnection() {
    clSignalSystemQ7* const holder = clSignalSystemQ7::getInstance();
    clSignalService* const service = clSignalService::getInstance();
    // Without a board thread nobody would take the request.
    if (holder == nullptr || service == nullptr) {
        return;
    }
    clSignalSystemQ7::stRecord& record = holder->m_record;
    // One at a time: a set-up still running (the flag is cleared when it ends) is not asked again.
    // Read before the lock, so that a set-up of a silent board (seconds) never holds up the frame.
    if (__atomic_load_n(&record.flag, __ATOMIC_ACQUIRE)) {
        return;
    }
    service->lockFromKey(record.key);
    record.flag = true;
    service->unlockFromKey(record.key);
    // Counted only here, so calls that returned early above are not part of Requests().
    m_pimpl->requests += 1;
}

void clSeqTestModePcbThread::Draw() {
    stPimpl const& p = *m_pimpl;
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    nsTestMode::DrawRows(PCBMenu.data(), PCBMenu.size(), p.cursor.Colours());
    stTestModeMenuItem const& row = PCBMenu[ROW_LINK];
    clPoint2f const at(row.x + STATE_DX, row.y);
    if (p.linkNg) {
        nsTestMode::DrawFont(at, "Connect NG!", nsTestMode::RED, row.anchor, FONT_20);
        // Returning here means the board's report is fetched only while the link is up.
        return;
    }
    nsTestMode::DrawFont(at, "Connect OK", nsTestMode::GREEN, row.anchor, FONT_20);
    std::string const id = clSystemQ7::getPCBReport(clSystemQ7::REPORT_NODE_ID);
    nsTestMode::DrawFont(clPoint2f(static_cast<float>(SCREEN_W / 2), ID_Y), id.c_str(), nsTestMode::WHITE,
                         DATRUMS_CENTER_MIDDLE, FONT_20);
}

bool clSeqTestModePcbThread::LinkDown() const {
    return m_pimpl->linkNg;
}

int clSeqTestModePcbThread::Requests() const {
    return m_pimpl->requests;
}

int SeqTestModePcbThread() {
    return RunFlowSequence<clSeqTestModePcbThread>("test mode i/o pcb check");
}
