/*
 * Wraps the input, menu and sound interfaces in single calls. Without an input device or menu
 * input object the queries report no press and no cursor step, and enabling does nothing, so
 * callers need no null checks of their own.
 */
#include "seq/system/SeqMenuInput.h"

#include "audio/SNDInterface.h"
#include "system/clInputDevice.h"
#include "system/clMenuInput.h"

bool SeqAccelPressed() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL);
}

bool SeqViewChangeHeld() {
    clInputDevice const* const input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(clInputDevice::BUTTON_VIEW_CHANGE, clInputDevice::DEVICE_ALL);
}

int SeqCursorStep() {
    clMenuInput const* const menu = clMenuInput::getInstance();
    return menu != nullptr ? menu->getMoveCursor() : 0;
}

void SeqEnableMenuInput(bool on) {
    if (clMenuInput* const menu = clMenuInput::getInstance()) menu->setEnable(on);
}

void SeqPlayOneshot(int id) {
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id));
}
