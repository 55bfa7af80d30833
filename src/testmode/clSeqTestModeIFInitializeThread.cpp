/*
 * Leads the operator through a fixed series of wheel and pedal readings and, on SAVE SETTING, puts
 * them to use and stores them. Run takes one reading per press of the view change button through
 * TakeReading, which also moves the step on; selectMain opens the choice between CANCEL and SAVE
 * SETTING only at STEP_DONE. Before saving, ReadingFault checks the order of the readings, and a
 * refusal sends the page back to the first step. Accepted readings go to the input device through
 * PushCalibration at once and to clTestMode through StoreCalibration after the loop. Leaving any
 * other way changes neither.
 */
#include "testmode/clSeqTestModeIFInitializeThread.h"

#include "common/clPoint2f.h"
#include "common/clSpriteFont.h"
#include "common/clSpriteManager.h"
#include "system/SeqLaunch.h"
#include "common/ScreenSize.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "system/clInputDeviceJamma.h"
#include "system/clKickback.h"
#include "system/q7jvio/q7jvio.h"
#include "testmode/TestModeFont.h"
#include "testmode/TestModeMenu.h"
#include "testmode/TestModePage.h"
#include "testmode/clTestMode.h"
#include "testmode/clTestModeInputAssist.h"

#include <cstdio>
#include <string>

namespace {

using Page = clSeqTestModeIFInitializeThread;

// Indexes into the analogue inputs of q7jvio[1], used for the readings and for the live rows
// alike.
constexpr int STEERING_CHANNEL = 0;
constexpr int GAS_CHANNEL = 1;
constexpr int BRAKE_CHANNEL = 2;
// The board's value sits in the top bits of a reading; the live rows show its top ten.
constexpr int LIVE_SHIFT = 6;
constexpr float LIVE_DX = 230.0f;
constexpr float PROMPT_X = 150.0f;
constexpr float STEP_Y = 280.0f;
constexpr float PROMPT_Y = 310.0f;
constexpr float SECOND_LINE_Y = 340.0f;
constexpr float FAULT_Y = 370.0f;
constexpr float RULE_DX = -200.0f;
constexpr float RULE_TOP_Y = 250.0f;
constexpr float RULE_BOTTOM_Y = 400.0f;
std::string const RULE(57, '*');

// The text for step n sits at index n - 1. The order must match the cases in TakeReading, since
// each text tells the operator what to hold while that case reads its channel.
char const* const PROMPTS[Page::STEP_DONE] = {
    "Turn the steering wheel completely to the left and\npress the View Change Button.",
    "Turn the steering wheel completely to the right and\npress the View Change Button.",
    "Center the wheel and press the View Change Button.",
    "Press the right pedal all the way in and\npress the View Change Button.",
    "Release the right pedal and press the View Change Button.",
    "Initialization complete.",
};

// Reads the board anew on each call, so two calls in one frame need not agree; a value that has to
// stay put must be copied, as TakeReading does.
std::uint16_t Channel(int channel) {
    return q7jvio[1].analogue_in[channel];
}


float Half() {
    return static_cast<float>(SCREEN_W / 2);
}

}  // namespace

struct clSeqTestModeIFInitializeThread::stPimpl {
    nsTestMode::clTestModeCursor cursor{ROW_COUNT, ROW_CANCEL};
    // Starts as the stored calibration, so an entry that gets no new reading is written back as it
    // was.
    std::array<std::uint16_t, READING_COUNT> raw{};
    int step = STEP_FIRST;
    // Set only once SAVE SETTING has been accepted; CANCEL leaves the loop with it still false,
    // and nothing is stored.
    bool save = false;
    char const* fault = nullptr;  // why the last SAVE SETTING was refused, until the next reading
    nsTestMode::clTestModePowerClock power;
};

clSeqTestModeIFInitializeThread::clSeqTestModeIFInitializeThread()
    : m_state(&clSeqTestModeIFInitializeThread::selectMain),
      m_pimpl(std::make_unique<stPimpl>()),
      m_sprites(std::make_unique<clSpriteManager>(SPRITES)) {
    if (clTestMode const* const testMode = clTestMode::getInstance()) {
        for (int i = 0; i < READING_COUNT; ++i) {
            // The stored float's whole part, cut to the board's 16 bits.
            float const stored = testMode->GetCalibration(TM_STEER_CENTER + i);
            // The wide integer comes first because converting a float straight to 16 bits is
            // undefined when the value does not fit. The mask then keeps the low bits: 70000
            // becomes 4464, and -1 becomes 65535.
            auto const whole = static_cast<std::int64_t>(stored);
            m_pimpl->raw[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(whole & 0xFFFF);
        }
    }
}

clSeqTestModeIFInitializeThread::~clSeqTestModeIFInitializeThread() = default;

void clSeqTestModeIFInitializeThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    stPimpl& p = *m_pimpl;
    for (;;) {
        // Quitting returns past the storing step, so readings taken so far are dropped with the
        // page.
        if (nsTestMode::QuitRequested()) {
            return;
        }
        // Until the readings are complete CANCEL is the only choice.
        if (p.step == STEP_DONE) {
            m_state(*this);
        }
        p.cursor.Blink();
        // May take many frames: at step 3 TakeReading waits for the wheel board inside this call,
        // and Run looks at no other button until it returns.
        if (nsTestMode::ButtonTriggered(clInputDevice::BUTTON_VIEW_CHANGE)) {
            TakeReading();
        }
        // The order check runs only when enter is pressed, and it passes CANCEL straight through.
        // A refusal keeps the loop going with the page back at its first step.
        if (nsTestMode::ButtonTriggered(clInputDevice::BUTTON_ENTER) && !RefuseUnorderedReadings()) {
            if (p.cursor.Row() == ROW_SAVE) {
                PushCalibration();
                p.save = true;
            }
            break;
        }
        p.power.Tick();
        Yield();
    }
    if (p.save) {
        // Done after the loop, when the input device already works with the new values.
        StoreCalibration();
    }
    application->SetNextSeqId(SEQ_ID_NONE);
}

// Readings out of order would make the wheel or the gas read full or nothing until the next
// calibration: SAVE SETTING then keeps the stored values, says why and starts the readings over.
bool clSeqTestModeIFInitializeThread::RefuseUnorderedReadings() {
    stPimpl& p = *m_pimpl;
    if (p.cursor.Row() != ROW_SAVE) {
        return false;
    }
    p.fault = ReadingFault(p.raw);
    if (p.fault == nullptr) {
        return false;
    }
    // The refused readings stay in raw until each step overwrites them. The cursor has to go back
    // to CANCEL as well: with the step no longer STEP_DONE selectMain does not run, and the
    // operator could not move it off SAVE SETTING.
    p.step = STEP_FIRST;
    p.cursor.MoveTo(ROW_CANCEL);
    return true;
}

// Requires left < centre < right and released < pressed, all strictly, so equal readings are
// refused too. Left 12000, centre 32000 and right 52000 pass; left 32000 with centre 32000 does
// not. Only the first fault found is reported, and the brake and the wheel board's centre are not
// compared.
char const* clSeqTestModeIFInitializeThread::ReadingFault(std::array<std::uint16_t, READING_COUNT> const& raw) {
    if (raw[RAW_STEER_LEFT] >= raw[RAW_STEER_CENTER]) {
        return "LEFT IS NOT LEFT OF CENTER: NOT SAVED.";
    }
    if (raw[RAW_STEER_RIGHT] <= raw[RAW_STEER_CENTER]) {
        return "RIGHT IS NOT RIGHT OF CENTER: NOT SAVED.";
    }
    if (raw[RAW_ACCEL_MAX] <= raw[RAW_ACCEL_CENTER]) {
        return "GAS PRESSED IS NOT BEYOND RELEASED: NOT SAVED.";
    }
    return nullptr;
}

void clSeqTestModeIFInitializeThread::TakeReading() {
    stPimpl& p = *m_pimpl;
    // Cleared on any press, even one that takes no reading, so the message lasts only until the
    // operator carries on.
    p.fault = nullptr;
    auto const take = [&p](int entry, int channel) { p.raw[static_cast<std::size_t>(entry)] = Channel(channel); };
    switch (p.step) {
        case 1:
            take(RAW_STEER_LEFT, STEERING_CHANNEL);
            break;
        case 2:
            take(RAW_STEER_RIGHT, STEERING_CHANNEL);
            break;
        case 3:
            take(RAW_STEER_CENTER, STEERING_CHANNEL);
            // Asked while the wheel is still being held centred. The step moves on only after this
            // returns, so the prompt to centre the wheel stays up during the wait.
            AskWheelPosition();
            break;
        case 4:
            take(RAW_ACCEL_MAX, GAS_CHANNEL);
            break;
        case 5:
            // One press records both pedals at rest: the gas on its own channel and the brake on
            // another.
            take(RAW_ACCEL_CENTER, GAS_CHANNEL);
            take(RAW_LEFT_PEDAL, BRAKE_CHANNEL);
            break;
        default:
            // At STEP_DONE there is nothing left to read, and returning here keeps the step from
            // running past the last prompt.
            return;
    }
    p.step += 1;
}

// The wheel board's own reading of the centred wheel, when it answers within a second of frames;
// otherwise the stored value stays. The screen goes on drawing meanwhile.
void clSeqTestModeIFInitializeThread::AskWheelPosition() {
    clKickback* const driver = clKickback::getInstance();
    // Without a driver, or with its power type at 0, no question is put and the stored centre is
    // kept.
    if (driver == nullptr || driver->getTRQPowerType() == 0) {
        return;
    }
    driver->setPositionQuery(true);
    // An answer left over from earlier would end the wait on its first pass, so the flag is
    // cleared before the loop.
    driver->clearPositionPending();
    bool answered = false;
    for (int frame = 0; frame < POSITION_WAIT_FRAMES && !answered; ++frame) {
        // Yields before looking, which gives the board at least one turn to answer and lets the
        // page go on drawing.
        Yield();
        answered = driver->isPositionPending();
    }
    // Switched off whether or not an answer came, so the query does not outlast this step.
    driver->setPositionQuery(false);
    if (answered) {
        m_pimpl->raw[RAW_WHEEL_CENTER] = static_cast<std::uint16_t>(driver->getVolume() & 0xFFFF);
    }
}

// Called only after the order check has passed. The wheel board's centre is not handed over here;
// it goes only into the stored parameters.
void clSeqTestModeIFInitializeThread::PushCalibration() {
    stPimpl& p = *m_pimpl;
    clInputDevice::setJammaHandleLeftMax(p.raw[RAW_STEER_LEFT]);
    clInputDevice::setJammaHandleRightMax(p.raw[RAW_STEER_RIGHT]);
    clInputDevice::setJammaHandleCenter(p.raw[RAW_STEER_CENTER]);
    clInputDevice::setJammaAccelMax(p.raw[RAW_ACCEL_MAX]);
    clInputDevice::setJammaAccelCenter(p.raw[RAW_ACCEL_CENTER]);
    // The brake's rest value in use is the live reading; the stored one is step 5's (the flow
    // pushes that one after the test mode).
    if (clInputDevice* const input = clInputDevice::getInstance()) {
        if (clInputDeviceJamma* const jamma = input->getJamma()) {
            jamma->m_left_pedal_std = Channel(BRAKE_CHANNEL);
        }
    }
    if (clTestMode* const testMode = clTestMode::getInstance()) {
        testMode->m_if_init_done = 1;
    }
}

void clSeqTestModeIFInitializeThread::StoreCalibration() {
    clTestMode* const testMode = clTestMode::getInstance();
    if (testMode == nullptr) {
        return;
    }
    // Entry i goes to TM_STEER_CENTER + i, the same pairing the constructor reads, so the order of
    // both lists must change together. A float holds every 16-bit whole number exactly, so the
    // readings come back unchanged.
    for (int i = 0; i < READING_COUNT; ++i) {
        testMode->SetCalibration(TM_STEER_CENTER + i, static_cast<float>(m_pimpl->raw[static_cast<std::size_t>(i)]));
    }
    testMode->saveIFInitParam(false);
}

void clSeqTestModeIFInitializeThread::selectMain() {
    m_pimpl->cursor.Select(ROW_CANCEL, ROW_SAVE);
}

// The bounds are checked before indexing; a step outside them gives an empty text instead of
// reading past the table.
char const* clSeqTestModeIFInitializeThread::Prompt(int step) {
    return step >= STEP_FIRST && step <= STEP_DONE ? PROMPTS[step - 1] : "";
}

char const* clSeqTestModeIFInitializeThread::SecondLine(int step) {
    return step == STEP_DONE ? "Select \"SAVE SETTING\" and to finish.\n" : "";
}

void clSeqTestModeIFInitializeThread::Draw() {
    stPimpl const& p = *m_pimpl;
    using nsTestMode::WHITE;
    nsTestMode::DrawHeading(TITLE);
    nsTestMode::DrawSelectHints();
    nsTestMode::DrawFont(clPoint2f(Half() + RULE_DX, RULE_TOP_Y), RULE.c_str(), WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    nsTestMode::DrawFontNum(WHITE, clPoint2f(PROMPT_X, STEP_Y), DATRUMS_LEFT_MIDDLE, "[STEP%d]", p.step);

    // The prompt goes through the page's own sprite queue.
    m_sprites->begin();
    auto const prompt = [this](float y, char const* text) {
        clSpriteFont font(m_sprites.get());
        font.setFontType(FONT_20);
        font.setString(text, false);
        font.setDatrums(DATRUMS_LEFT_MIDDLE);
        font.setPosition(PROMPT_X, y);
        font.draw();
    };
    prompt(PROMPT_Y, Prompt(p.step));
    if (p.step == STEP_DONE) {
        prompt(SECOND_LINE_Y, SecondLine(p.step));
    }
    m_sprites->end();
    m_sprites->draw(0, 0, 0, 0);

    if (p.fault != nullptr) {
        nsTestMode::DrawFont(clPoint2f(PROMPT_X, FAULT_Y), p.fault, nsTestMode::RED, DATRUMS_LEFT_MIDDLE, FONT_20);
    }
    nsTestMode::DrawFont(clPoint2f(Half() + RULE_DX, RULE_BOTTOM_Y), RULE.c_str(), WHITE, DATRUMS_CENTER_MIDDLE,
                         FONT_20);
    stTestModeMenuItem const& steering = IFMenu[ROW_STEERING];
    stTestModeMenuItem const& gas = IFMenu[ROW_GAS];
    // The shift turns the 16-bit reading into 0 to 1023: 32768 shows as 512 and 65535 as 1023. The
    // calibration itself keeps all 16 bits.
    nsTestMode::DrawFontNum(WHITE, clPoint2f(steering.x + LIVE_DX, steering.y), DATRUMS_LEFT_MIDDLE, "%lu",
                            static_cast<unsigned long>(Channel(STEERING_CHANNEL) >> LIVE_SHIFT));
    nsTestMode::DrawFontNum(WHITE, clPoint2f(gas.x + LIVE_DX, gas.y), DATRUMS_LEFT_MIDDLE, "%lu",
                            static_cast<unsigned long>(Channel(GAS_CHANNEL) >> LIVE_SHIFT));
    nsTestMode::DrawRows(IFMenu.data(), IFMenu.size(), p.cursor.Colours());
}

int clSeqTestModeIFInitializeThread::Step() const {
    return m_pimpl->step;
}

int clSeqTestModeIFInitializeThread::Cursor() const {
    return m_pimpl->cursor.Row();
}

std::array<std::uint16_t, Page::READING_COUNT> const& clSeqTestModeIFInitializeThread::Readings() const {
    return m_pimpl->raw;
}

int SeqTestModeIFInitialize() {
    return RunFlowSequence<clSeqTestModeIFInitializeThread>("test mode i/f initialize");
}
