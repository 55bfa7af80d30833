/*
 * Shifts the photo camera's capture window while the live picture runs, and stores the shift on
 * request. Each turn Run reads the input once, moves the cursor through selectMain, lets Confirm
 * act on ENTER, has Frame send the window to the camera, and ends in Yield. m_set_mode switches
 * between the framing rows and the two confirm choices, so the same cursor number means different
 * things in the two modes. The working offsets live in stPimpl and reach clTestMode only when they
 * are saved.
 */
#include "testmode/clSeqTestModeCamSetThread.h"

#include "common/clImageResourceManager.h"
#include "common/clPoint2f.h"
#include "seq/clFotaviCapture.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clCameraDeviceManager.h"
#include "system/clInputDevice.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <algorithm>
#include <vector>

namespace {

using Page = clSeqTestModeCamSetThread;

clCameraDeviceManager* Camera() {
    return clCameraDeviceManager::getInstance();
}

}  // namespace

// Working state of the page. The enter flag and switches are this turn's input, read at the top of
// the loop so that every later step sees the same values.
struct clSeqTestModeCamSetThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{8, ROW_EXIT};
    int offsetY = 0;
    int offsetX = 0;
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

// Centres the window in the camera picture, then shifts it. A window 320 pixels wide would start
// at (640 - 320) / 2 = 160, and an offset of 5 would move that to 165.
void clSeqTestModeCamSetThread::CaptureWindow(int offsetX, int offsetY, int* x, int* y) {
    *x = (CAMERA_W - FOTAVI_CAP_SIZE[0]) / 2 + offsetX;
    *y = (CAMERA_H - FOTAVI_CAP_SIZE[1]) / 2 + offsetY;
}

clSeqTestModeCamSetThread::clSeqTestModeCamSetThread()
    : m_capture(std::make_unique<clFotaviCapture>()),
      m_state(&clSeqTestModeCamSetThread::selectMain),
      m_pimpl(std::make_unique<stPimpl>()) {
    // Framing starts from the stored offsets; without a clTestMode both stay at 0.
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        m_pimpl->offsetY = testMode->m_param[TM_CAMERA_OFFSET_Y];
        m_pimpl->offsetX = testMode->m_param[TM_CAMERA_OFFSET_X];
    }
}

// The capture record goes first: it blanks the picture and stops or shuts down what it started.
clSeqTestModeCamSetThread::~clSeqTestModeCamSetThread() {
    m_capture.reset();
}

void clSeqTestModeCamSetThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    m_capture->Begin();
    for (;;) {
        // A quit returns at once and skips the SetNextSeqId call that a normal EXIT reaches after
        // the loop.
        if (nsTestMode::QuitRequested()) {
            return;
        }
        p.enter = nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER);
        p.switches = nsTestMode::ReadSelectSwitches();
        if (!m_set_mode && p.cursor.Row() == ROW_EXIT && p.enter) {
            break;
        }
        // Runs before Confirm, so when a cursor move and ENTER fall in the same turn, ENTER acts
        // on the row moved to.
        m_state(*this);
        p.cursor.Blink();
        if (p.enter) {
            Confirm();
        }
        // Must follow Confirm: it clamps an offset changed there and sends it to the camera in the
        // same turn.
        Frame();
        p.power.Tick();
        Yield();
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqTestModeCamSetThread::Confirm() {
    stPimpl& p = *m_pimpl;
    // CANCEL does not restore the earlier offsets. The working values stay as they are, and
    // framing goes on from the shifted window.
    if (m_set_mode) {
        // Kept in a local because MoveTo below changes the row before the choice is needed a
        // second time.
        int const choice = p.cursor.Row();
        if (choice == CONFIRM_SAVE) {
            if (clTestMode* const testMode = clTestMode::getInstance()) {
                testMode->m_param[TM_CAMERA_OFFSET_Y] = p.offsetY;
                testMode->m_param[TM_CAMERA_OFFSET_X] = p.offsetX;
            }
        }
        m_set_mode = false;
        m_capture->Begin();
        p.cursor.MoveTo(ROW_EXIT);
        if (choice == CONFIRM_SAVE) {
            if (clTestMode* const testMode = clTestMode::getInstance()) {
                testMode->SaveCamSetParam();
            }
        }
        return;
    }
    switch (p.cursor.Row()) {
        case ROW_UP:
            p.offsetY += 1;
            break;
        case ROW_DOWN:
            p.offsetY -= 1;
            break;
        case ROW_LEFT:
            p.offsetX -= 1;
            break;
        case ROW_RIGHT:
            p.offsetX += 1;
            break;
        case ROW_SET:
            // The picture stops where it is; the next drawing stores it as the still.
            m_capture->End();
            m_snapshot = true;
            m_set_mode = true;
            // From here on row 1 means SAVE SETTING and no longer DOWN, so a second ENTER without
            // moving the cursor saves.
            p.cursor.MoveTo(CONFIRM_SAVE);
            break;
        // EXIT lands here only if the cursor reaches it in the same turn as ENTER; the loop in Run
        // acts on it at a later press.
        default:
            break;
    }
}

// Holds both offsets within the limit before they are used: a step from 10 to 11 is back at 10 in
// the same turn. The window is sent every turn, also while the confirm choices are up.
void clSeqTestModeCamSetThread::Frame() {
    stPimpl& p = *m_pimpl;
    p.offsetX = std::clamp(p.offsetX, -OFFSET_LIMIT, OFFSET_LIMIT);
    p.offsetY = std::clamp(p.offsetY, -OFFSET_LIMIT, OFFSET_LIMIT);
    if (clCameraDeviceManager* const camera = Camera()) {
        int x = 0;
        int y = 0;
        CaptureWindow(p.offsetX, p.offsetY, &x, &y);
        camera->SetCamPos(x, y, FOTAVI_CAP_SIZE[0], FOTAVI_CAP_SIZE[1]);
    }
}

void clSeqTestModeCamSetThread::selectMain() {
    stPimpl& p = *m_pimpl;
    if (m_set_mode) {
        p.cursor.Select(CONFIRM_CANCEL, CONFIRM_SAVE, p.switches);
    } else {
        p.cursor.Select(0, FRAMING_ROWS - 1, p.switches);
    }
}

void clSeqTestModeCamSetThread::Yield() {
    // Sampled before Poll, so that the single turn in which a start-up ends can be told apart:
    // running before, not running after. Only then is the camera's error state looked at.
    bool const starting = m_capture->m_reinitRunning;
    m_capture->Poll();
    clCameraDeviceManager const* const camera = Camera();
    if (starting && !m_capture->m_reinitRunning && camera != nullptr && camera->IsError()) {
        // The camera did not come up: the warning line names it.
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->m_camera_error = 1;
        }
    }
    // The qualified name is needed, because a plain Yield() would call this method again without
    // end.
    clFiber::Yield();
}

void clSeqTestModeCamSetThread::Draw() {
    stPimpl const& p = *m_pimpl;
    // The flag is cleared after one pass, so each SET stores one still however often the page is
    // drawn.
    if (m_snapshot) {
        std::vector<std::uint8_t> const photo = m_capture->GetPhoto();
        if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
            images->setFotaviBuffer(PHOTO_IMAGE, photo.data(), static_cast<int>(photo.size()));
        }
        m_snapshot = false;
    }
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    if (m_set_mode) {
        // The menu entries are 6 and 7 but the cursor counts 0 and 1 here, so subtracting
        // ROW_CANCEL turns the menu row into the cursor row.
        for (int row : {ROW_CANCEL, ROW_SAVE}) {
            stTestModeMenuItem const& item = CAMSETMenu[static_cast<std::size_t>(row)];
            nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, p.cursor.Colour(row - ROW_CANCEL), item.anchor,
                                 FONT_20);
        }
    } else {
        nsTestMode::DrawRows(CAMSETMenu.data(), FRAMING_ROWS, p.cursor.Colours());
    }
    float const middleY = static_cast<float>(SCREEN_H / 2);
    nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(half + OFFSET_Y_DX, middleY), DATRUMS_CENTER_MIDDLE, "%d",
                            p.offsetY);
    nsTestMode::DrawFontNum(nsTestMode::WHITE, clPoint2f(half, middleY + OFFSET_X_DY), DATRUMS_CENTER_MIDDLE, "%d",
                            p.offsetX);
    clFotaviCapture::DrawPictureAt(half, middleY + PICTURE_DY);
}

int clSeqTestModeCamSetThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeCamSetThread::SetMode() const {
    return m_set_mode;
}

int clSeqTestModeCamSetThread::OffsetX() const {
    return m_pimpl->offsetX;
}

int clSeqTestModeCamSetThread::OffsetY() const {
    return m_pimpl->offsetY;
}

// Takes a menu row, not a cursor row. Rows that the current mode does not draw are reported as
// white.
std::uint32_t clSeqTestModeCamSetThread::RowColour(int row) const {
    if (m_set_mode) {
        return row == ROW_CANCEL || row == ROW_SAVE ? m_pimpl->cursor.Colour(row - ROW_CANCEL) : nsTestMode::WHITE;
    }
    return row < FRAMING_ROWS ? m_pimpl->cursor.Colour(row) : nsTestMode::WHITE;
}

int SeqTestModeCamSet() {
    return RunFlowSequence<clSeqTestModeCamSetThread>("test mode camera setting");
}
