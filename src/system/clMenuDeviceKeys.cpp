#include "common/menu/clMenu.h"

#include "system/clInputDevice.h"

// The menu's frame from the cabinet's input devices: it lives with the devices so that the menu
// itself, in common/, reads only the keys it is given.
void clMenu::update() {
    stKeys keys;
    if (clInputDevice const* const input = clInputDevice::getInstance()) {
        keys.held = input->getButtonRaw(clInputDevice::DEVICE_ALL);
        keys.pressed = input->getTriggerRaw(clInputDevice::DEVICE_ALL);
    }
    update(keys);
}
