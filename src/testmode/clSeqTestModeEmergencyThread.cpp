/*
 * Runs the operator page that switches steering power and the camera by hand. Run reads the
 * switches, calls the current state, colours the values and yields. selectMain opens selectFlag
 * for the steering or selectCamFlag for the camera, and choosing MANUAL there leads on to the
 * ON/OFF choice in selectCamManualFlag. Working copies live in stPimpl and go to clTestMode
 * through SaveParam. Restarting the camera takes many frames: RestartCamera waits inside the state
 * call while Yield polls the device through PollCamera, so waiting code has to use this class's
 * Yield.
 */
#include "testmode/clSeqTestModeEmergencyThread.h"

#include "common/clPoint2f.h"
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

#include <array>

namespace {

using Page = clSeqTestModeEmergencyThread;

// Where the camera streams from: the capture window in the middle of its 640 x 480 picture.
constexpr int CAMERA_W = 640;
constexpr int CAMERA_H = 480;

// Drawn one entry per line, CAUTION_STEP apart from CAUTION_Y: the first at 300, the sixth at 300
// + 5 * 30 = 450.
constexpr std::array<char const*, 6> CAUTION = {"Caution:",
                                                "Emergency Menu.",
                                                "Outside of machine break down",
                                                "use this menu.",
                                                "For details,",
                                                "please thoroughly check the manual."};
constexpr float CAUTION_Y = 300.0f;
constexpr float CAUTION_STEP = 30.0f;

}  // namespace

struct clSeqTestModeEmergencyThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_EXIT};
    // Set from opening a flag until it is confirmed, including the ON/OFF choice that follows
    // MANUAL.
    bool editing = false;
    std::uint32_t steeringColour = nsTestMode::GREEN;
    std::uint32_t cameraColour = nsTestMode::GREEN;
    // The camera has two flags: cameraAuto is the AUTO/MANUAL value of the row, cameraManual the
    // ON/OFF choice below it. The second keeps its value while the row is on AUTO.
    bool cameraAuto = true;
    bool cameraManual = true;
    bool optionsShown = false;
    bool steering = true;
    // Tells ColourFrame that the ON/OFF pair is blinking instead of the row's value. It stays set
    // after that choice and is cleared by the next flag editor.
    bool choosing = false;
    int optionCursor = OPTION_ON;
    int optionBlink = 0;
    std::array<std::uint32_t, 2> optionColours{nsTestMode::RED, nsTestMode::WHITE};
    nsTestMode::clTestModeInputAssist<int> optionAssist;
    // The flag editors' hold: frames held, the held direction once past HOLD_FRAMES, and frames
    // since the last held toggle.
    int holdCount = 0;
    int holdDirection = 0;
    int repeatCount = 0;
    // Set by RestartCamera and cleared by PollCamera; RestartCamera waits on it.
    bool cameraStartPending = false;
    int cameraWaitFrames = 0;
    bool enter = false;
    nsTestMode::stSelectSwitches switches;
    nsTestMode::clTestModePowerClock power;
};

// Loads the stored flags, taking any non-zero value as on; without a clTestMode instance
// everything starts as on and AUTO.
clSeqTestModeEmergencyThread::clSeqTestModeEmergencyThread()
    : m_state(&clSeqTestModeEmergencyThread::selectMain), m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        p.cameraAuto = testMode->m_camera_flag != 0;
        p.cameraManual = testMode->m_camera_manual_flag != 0;
        p.steering = testMode->m_steering_power_flag != 0;
    }
    // The option cursor and its red mark both follow cameraManual, so the ON/OFF pair shows the
    // current setting when it first appears.
    p.optionCursor = p.cameraManual ? OPTION_ON : OPTION_OFF;
    p.optionColours = {p.cameraManual ? nsTestMode::RED : nsTestMode::WHITE,
                       p.cameraManual ? nsTestMode::WHITE : nsTestMode::RED};
}

// Saves here too, so a page destroyed before Run reaches its own save keeps its flags.
clSeqTestModeEmergencyThread::~clSeqTestModeEmergencyThread() {
    SaveParam();
}

void clSeqTestModeEmergencyThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        clInputDevice const* const input = clInputDevice::getInstance();
        if (input != nullptr && input->isExit()) {
            SaveParam();
            application->SetNextSeqId(SEQ_ID_QUIT);
            return;
        }
        p.enter = input != nullptr && input->getTrigger(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL);
        p.switches = nsTestMode::ReadSelectSwitches();
        // EXIT is handled here because selectMain has no case for it.
        if (p.enter && p.cursor.Row() == ROW_EXIT && !p.editing) {
            break;
        }
        // A state may yield for many frames while the camera restarts. Until it returns, the
        // switches are not read and the colours and the power clock do not advance.
        m_state(*this);
        ColourFrame();
        p.power.Tick();
        Yield();
    }
    SaveParam();
    application->SetNextSeqId(SEQ_ID_NONE);
}

// Polls the camera before suspending. The poll sits here and not in Run because Run's loop stands
// still during RestartCamera, while each waiting frame still passes through this method.
void clSeqTestModeEmergencyThread::Yield() {
    PollCamera();
    clFiber::Yield();
}

// Sets the steady colours first, green for the default and white otherwise, and then lets only the
// value being edited blink.
void clSeqTestModeEmergencyThread::ColourFrame() {
    stPimpl& p = *m_pimpl;
    p.cursor.Blink();
    bool const lit = p.cursor.BlinkCount() < nsTestMode::clTestModeCursor::BLINK_RED;
    p.steeringColour = p.steering ? nsTestMode::GREEN : nsTestMode::WHITE;
    p.cameraColour = p.cameraAuto ? nsTestMode::GREEN : nsTestMode::WHITE;
    if (!p.editing || p.choosing) {
        return;
    }
    int const row = p.cursor.Row();
    if (row == ROW_STEERING) {
        // The value blinks between white and its lit colour, which is green while it is at the
        // default and red otherwise.
        p.steeringColour = !lit ? nsTestMode::WHITE : (p.steering ? nsTestMode::GREEN : nsTestMode::RED);
    } else if (row == ROW_CAMERA) {
        p.cameraColour = !lit ? nsTestMode::WHITE : (p.cameraAuto ? nsTestMode::GREEN : nsTestMode::RED);
    }
}

void clSeqTestModeEmergencyThread::selectMain() {
    stPimpl& p = *m_pimpl;
    p.cursor.Select(0, ROW_COUNT - 1, p.switches);
    if (!p.enter) {
        return;
    }
    // Clears what the last editor left, so a switch held then does not count towards the first
    // held toggle of the new one.
    p.holdCount = 0;
    p.holdDirection = 0;
    p.repeatCount = 0;
    if (p.cursor.Row() == ROW_STEERING) {
        p.editing = true;
        m_state = &clSeqTestModeEmergencyThread::selectFlag;
    } else if (p.cursor.Row() == ROW_CAMERA) {
        p.editing = true;
        m_state = &clSeqTestModeEmergencyThread::selectCamFlag;
    }
}

// Tells whether the edited flag flips in this frame, by a press or by a held switch. A press and a
// held step in the same frame give one flip, not two that would cancel out. Call it once per
// editor frame, since each call counts as a frame of holding.
bool clSeqTestModeEmergencyThread::ToggleStep() {
    stPimpl& p = *m_pimpl;
    bool toggle = p.switches.nextTrigger || p.switches.previousTrigger;
    if (p.switches.nextHeld || p.switches.previousHeld) {
        p.holdCount += 1;
        if (p.holdCount > HOLD_FRAMES) {
            // Only the difference from 0 matters below, as both directions flip the flag.
            p.holdDirection = p.switches.nextHeld ? 1 : -1;
        }
    } else {
        p.holdCount = 0;
        p.holdDirection = 0;
        p.repeatCount = 0;
    }
    if (p.holdDirection != 0) {
        p.repeatCount += 1;
        // Counting starts in the frame that sets the direction; from then on the flag flips once
        // every REPEAT_FRAMES frames for as long as the switch is held.
        if (p.repeatCount >= REPEAT_FRAMES) {
            p.repeatCount = 0;
            toggle = true;
        }
    }
    return toggle;
}

// Edits the steering flag. The flip comes before the ENTER test, so a change in the confirming
// frame is saved as well.
void clSeqTestModeEmergencyThread::selectFlag() {
    stPimpl& p = *m_pimpl;
    p.choosing = false;
    if (ToggleStep()) {
        p.steering = !p.steering;
    }
    if (p.enter) {
        p.editing = false;
        SaveParam();
        m_state = &clSeqTestModeEmergencyThread::selectMain;
    }
}

// Edits AUTO or MANUAL. Confirming AUTO ends the edit; confirming MANUAL saves and goes on to the
// ON/OFF choice, with editing still set so that the labels stay white.
void clSeqTestModeEmergencyThread::selectCamFlag() {
    stPimpl& p = *m_pimpl;
    p.choosing = false;
    if (ToggleStep()) {
        p.cameraAuto = !p.cameraAuto;
    }
    if (!p.enter) {
        return;
    }
    if (p.cameraAuto) {
        // A camera that was off by hand comes back before the page answers again.
        if (!p.cameraManual) {
            RestartCamera();
        }
        p.editing = false;
        p.optionsShown = false;
        SaveParam();
        m_state = &clSeqTestModeEmergencyThread::selectMain;
        return;
    }
    p.optionsShown = true;
    SaveParam();
    // Puts the cursor back on the stored choice.
    p.optionCursor = p.cameraManual ? OPTION_ON : OPTION_OFF;
    p.optionAssist.Reset();
    m_state = &clSeqTestModeEmergencyThread::selectCamManualFlag;
}

// Lets the operator choose ON or OFF for the manual camera. Moving only changes the cursor and the
// colours; cameraManual changes when ENTER confirms.
void clSeqTestModeEmergencyThread::selectCamManualFlag() {
    stPimpl& p = *m_pimpl;
    p.choosing = true;
    int const next = p.optionAssist.Update(p.optionCursor, OPTION_ON, OPTION_OFF, p.switches);
    if (next != p.optionCursor) {
        // The option left behind must be set to white by hand, because the blink below writes only
        // the colour of the current one.
        p.optionColours[static_cast<std::size_t>(p.optionCursor)] = nsTestMode::WHITE;
        p.optionCursor = next;
        p.optionColours[static_cast<std::size_t>(next)] = nsTestMode::RED;
    }
    p.optionBlink += 1;
    // The counter runs 0..BLINK_LAST, and the current option is red up to and including BLINK_RED.
    if (p.optionBlink > nsTestMode::clTestModeCursor::BLINK_LAST) {
        p.optionBlink = 0;
    }
    p.optionColours[static_cast<std::size_t>(p.optionCursor)] =
        p.optionBlink > nsTestMode::clTestModeCursor::BLINK_RED ? nsTestMode::WHITE : nsTestMode::RED;
    if (!p.enter) {
        return;
    }
    p.editing = false;
    if (p.optionCursor == OPTION_OFF) {
        p.cameraManual = false;
        p.optionColours = {nsTestMode::WHITE, nsTestMode::RED};
    } else {
        // Restarts only when the camera was off; confirming ON again leaves a running camera
        // alone.
        if (!p.cameraManual) {
            RestartCamera();
        }
        // Looked at after the restart has ended, so an error from the new start-up is recorded
        // too. cameraManual becomes ON either way.
        clCameraDeviceManager const* const camera = clCameraDeviceManager::getInstance();
        if (camera != nullptr && camera->IsError()) {
            if (clTestMode* const testMode = clTestMode::getInstance()) {
                testMode->m_camera_error = 1;
            }
        }
        p.cameraManual = true;
        p.optionColours = {nsTestMode::RED, nsTestMode::WHITE};
    }
    SaveParam();
    m_state = &clSeqTestModeEmergencyThread::selectMain;
}

// Brings the camera up again from nothing and returns once the start-up has ended, successfully or
// not. It yields on the way, so it must be called from the page's fiber.
void clSeqTestModeEmergencyThread::RestartCamera() {
    stPimpl& p = *m_pimpl;
    clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance();
    if (camera == nullptr) {
        return;
    }
    camera->Stop();
    camera->Release();
    camera->Init();
    // Set before the first Yield, because that Yield already polls and would otherwise find
    // nothing to do.
    p.cameraStartPending = true;
    p.cameraWaitFrames = 0;
    // This loop ends only through PollCamera, so each way a start-up can end there has to clear
    // the flag: ready, given up, or no camera object.
    while (p.cameraStartPending) {
        Yield();
    }
}

// Advances a pending start-up by one frame; with nothing pending it does nothing.
void clSeqTestModeEmergencyThread::PollCamera() {
    stPimpl& p = *m_pimpl;
    clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance();
    if (!p.cameraStartPending || camera == nullptr) {
        p.cameraStartPending = false;
        return;
    }
    // A false result means the camera is still starting. The start-up is given up on the poll that
    // brings the count to INIT_WAIT_FRAMES.
    if (!camera->WaitInit()) {
        p.cameraWaitFrames += 1;
        if (p.cameraWaitFrames < INIT_WAIT_FRAMES) {
            return;
        }
        // A start-up that does not end would hold the page for good: it is given up, and the
        // camera counts as in error on the warning line.
        camera->Release();
        p.cameraStartPending = false;
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->m_camera_error = 1;
        }
        return;
    }
    p.cameraStartPending = false;
    // A camera that finished its start-up with an error is not started. The wait is over all the
    // same, and selectCamManualFlag checks the error afterwards.
    if (!camera->IsError()) {
        // Halving the space left over centres the window: one 320 wide would start at (640 - 320)
        // / 2 = 160.
        camera->Start((CAMERA_W - FOTAVI_CAP_SIZE[0]) / 2, (CAMERA_H - FOTAVI_CAP_SIZE[1]) / 2, FOTAVI_CAP_SIZE[0],
                      FOTAVI_CAP_SIZE[1]);
    }
}

// Copies the three flags to clTestMode as 0 or 1 before asking it to save them. Without an
// instance nothing is kept.
void clSeqTestModeEmergencyThread::SaveParam() {
    stPimpl const& p = *m_pimpl;
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    testMode->m_camera_manual_flag = p.cameraManual ? 1 : 0;
    testMode->m_camera_flag = p.cameraAuto ? 1 : 0;
    testMode->m_steering_power_flag = p.steering ? 1 : 0;
    testMode->SaveCamErrorFlag();
}

void clSeqTestModeEmergencyThread::Draw() {
    stPimpl const& p = *m_pimpl;
    float const half = static_cast<float>(SCREEN_W / 2);
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "[                  ]", nsTestMode::WHITE, DATRUMS_CENTER_MIDDLE,
                         FONT_20);
    nsTestMode::DrawFont(clPoint2f(half, 70.0f), "DEFAULT IN GREEN", nsTestMode::GREEN, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawSelectHints();
    for (int row = 0; row < ROW_COUNT; ++row) {
        stTestModeMenuItem const& item = EMMenu[static_cast<std::size_t>(row)];
        nsTestMode::DrawFont(clPoint2f(item.x, item.y), item.label, LabelColour(row), item.anchor, FONT_20);
    }
    stTestModeMenuItem const& steering = EMMenu[ROW_STEERING];
    stTestModeMenuItem const& camera = EMMenu[ROW_CAMERA];
    nsTestMode::DrawFontNum(p.steeringColour, clPoint2f(steering.x + VALUE_DX, steering.y), DATRUMS_LEFT_MIDDLE, "%s",
                            p.steering ? "ON" : "OFF");
    nsTestMode::DrawFontNum(p.cameraColour, clPoint2f(camera.x + VALUE_DX, camera.y), DATRUMS_LEFT_MIDDLE, "%s",
                            p.cameraAuto ? "AUTO" : "MANUAL");
    // The pair stays visible after ON or OFF is confirmed and goes away when AUTO is confirmed. ON
    // stands level with the camera row, OFF is offset by OPTION_DY.
    if (p.optionsShown) {
        nsTestMode::DrawFontNum(p.optionColours[OPTION_ON], clPoint2f(camera.x + OPTION_DX, camera.y),
                                DATRUMS_CENTER_MIDDLE, "ON");
        nsTestMode::DrawFontNum(p.optionColours[OPTION_OFF], clPoint2f(camera.x + OPTION_DX, camera.y + OPTION_DY),
                                DATRUMS_CENTER_MIDDLE, "OFF");
    }
    for (std::size_t i = 0; i < CAUTION.size(); ++i) {
        nsTestMode::DrawFont(clPoint2f(camera.x, CAUTION_Y + CAUTION_STEP * static_cast<float>(i)), CAUTION[i],
                             nsTestMode::WHITE, DATRUMS_LEFT_MIDDLE, FONT_20);
    }
}

int clSeqTestModeEmergencyThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

bool clSeqTestModeEmergencyThread::Editing() const {
    return m_pimpl->editing;
}

bool clSeqTestModeEmergencyThread::SteeringPower() const {
    return m_pimpl->steering;
}

bool clSeqTestModeEmergencyThread::CameraAuto() const {
    return m_pimpl->cameraAuto;
}

bool clSeqTestModeEmergencyThread::CameraManual() const {
    return m_pimpl->cameraManual;
}

bool clSeqTestModeEmergencyThread::OptionsShown() const {
    return m_pimpl->optionsShown;
}

int clSeqTestModeEmergencyThread::OptionCursor() const {
    return m_pimpl->optionCursor;
}

// True only while RestartCamera is waiting for the device.
bool clSeqTestModeEmergencyThread::CameraStartPending() const {
    return m_pimpl->cameraStartPending;
}

std::uint32_t clSeqTestModeEmergencyThread::LabelColour(int row) const {
    // While a value changes the labels stay white.
    if (m_pimpl->editing) {
        return nsTestMode::WHITE;
    }
    return m_pimpl->cursor.Colour(row);
}

std::uint32_t clSeqTestModeEmergencyThread::SteeringColour() const {
    return m_pimpl->steeringColour;
}

std::uint32_t clSeqTestModeEmergencyThread::CameraColour() const {
    return m_pimpl->cameraColour;
}

// Values other than the two options give white, which keeps the index inside the two-entry array.
std::uint32_t clSeqTestModeEmergencyThread::OptionColour(int option) const {
    return option == OPTION_ON || option == OPTION_OFF ? m_pimpl->optionColours[static_cast<std::size_t>(option)]
                                                       : nsTestMode::WHITE;
}

int SeqTestModeEmergencyThread() {
    return RunFlowSequence<clSeqTestModeEmergencyThread>("test mode emergency");
}
