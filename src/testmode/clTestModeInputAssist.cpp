/*
 * Turns the select switches into cursor and value steps. ReadSelectSwitches samples them,
 * clTestModeRepeat::Step reduces the sample to +1, -1 or 0, and the two Update forms apply that to
 * a wrapping number or an ON/OFF value. The hold and repeat counters carry over between calls, so
 * an Update has to run once per frame for the timing to hold.
 */
#include "testmode/clTestModeInputAssist.h"

#include "system/clApplication.h"
#include "system/clInputDevice.h"
#include "common/emSeqId.h"

namespace nsTestMode {

stSelectSwitches ReadSelectSwitches() {
    stSelectSwitches switches;
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input == nullptr) {
        return switches;
    }
    switches.nextTrigger = input->getTrigger(clInputDevice::BUTTON_SELECT_DOWN, clInputDevice::DEVICE_ALL);
    switches.previousTrigger = input->getTrigger(clInputDevice::BUTTON_SELECT_UP, clInputDevice::DEVICE_ALL);
    switches.nextHeld = input->getButton(clInputDevice::BUTTON_SELECT_DOWN, clInputDevice::DEVICE_ALL);
    switches.previousHeld = input->getButton(clInputDevice::BUTTON_SELECT_UP, clInputDevice::DEVICE_ALL);
    return switches;
}

bool ButtonHeld(int bits) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(bits, clInputDevice::DEVICE_ALL);
}

bool ButtonTriggered(int bits) {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(bits, clInputDevice::DEVICE_ALL);
}

bool QuitRequested() {
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input == nullptr || !input->isExit()) {
        return false;
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_QUIT);
    return true;
}

// On held frame 21 the direction is set and m_repeat_count starts at 1. It reaches 20 on frame 40,
// which steps, returns to 0 on frame 41 and steps again on frame 61. With both switches down, next
// wins.
int clTestModeRepeat::Step(stSelectSwitches const& switches) {
    int step = 0;
    if (switches.nextTrigger) {
        step = 1;
    } else if (switches.previousTrigger) {
        step = -1;
    }
    if (switches.nextHeld || switches.previousHeld) {
        m_hold_count += 1;
        if (m_hold_count > HOLD_FRAMES) {
            m_repeat_dir = switches.nextHeld ? 1 : -1;
        }
    } else {
        Reset();
    }
    if (m_repeat_dir != 0) {
        m_repeat_count += 1;
        if (m_repeat_count == REPEAT_FRAMES) {
            step = m_repeat_dir;
        } else if (m_repeat_count > REPEAT_FRAMES) {
            m_repeat_count = 0;
        }
    }
    return step;
}

void clTestModeRepeat::Reset() {
    m_repeat_dir = 0;
    m_hold_count = 0;
    m_repeat_count = 0;
}

namespace {

// Any overshoot lands on the opposite end, which is exact for steps of one.
int Wrap(int value, int first, int last) {
    if (value > last) {
        return first;
    }
    if (value < first) {
        return last;
    }
    return value;
}

}  // namespace

int clTestModeInputAssist<int>::Update(int value, int first, int last, stSelectSwitches const& switches, int skip) {
    // Runs before the range check so that holding is counted even when the value cannot move.
    int const step = m_repeat.Step(switches);
    if (step == 0 || last < first) {
        return value;
    }
    int next = Wrap(value + step, first, last);
    // With rows 0 to 4 and skip 4, a step down from 3 reaches 4 and goes on to 0.
    if (next == skip && first != last) {
        next = Wrap(next + step, first, last);
    }
    return next;
}

bool clTestModeInputAssist<bool>::Update(bool value, stSelectSwitches const& switches) {
    return m_repeat.Step(switches) != 0 ? !value : value;
}

}  // namespace nsTestMode
