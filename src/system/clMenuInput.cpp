#include "system/clMenuInput.h"

#include "system/clInputDevice.h"

clMenuInput::clMenuInput() {
    sm_instance = this;
}

clMenuInput::~clMenuInput() = default;

void clMenuInput::exec() {
    m_switches = m_scripted;
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input != nullptr &&
        input->getButton(clInputDevice::BUTTON_ENTER, clInputDevice::DEVICE_ALL)) {
        m_switches |= SW_START;
    }
}
