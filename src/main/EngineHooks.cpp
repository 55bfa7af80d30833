/*
 * Hands the race engine two plain functions to call: one samples the input devices, the other
 * shows the configuration. MapRunnerInput looks the device up on each call, so the hooks can be
 * installed before the input device is created.
 */
#include "main/EngineHooks.h"

#include "Zevi/vxCMapRunner.h"
#include "Zevi/vxCSeq.h"
#include "system/clInputDevice.h"
#include "tovrik/vxConfigChecker.h"

#include <cstdint>

namespace {

// The input device bits the map runner reads.
constexpr int BUTTON_UP = 0x2;
constexpr int BUTTON_DOWN = 0x8;
constexpr int BUTTON_LANE = 0x40;
constexpr int BUTTON_HOLD = 0x80;
// These two masks go to getTrigger and the four above to getButton; all six are different single
// bits, so no two actions answer to the same one.
constexpr int TRIGGER_PREV = 0x1;
constexpr int TRIGGER_NEXT = 0x4;

// Every device at once; neutral without an input device.
vx::CMapRunner::SInput MapRunnerInput() {
    vx::CMapRunner::SInput input;
    clInputDevice const* const device = clInputDevice::getInstance();
    if (device == nullptr) {
        return input;
    }
    std::uint8_t const all = clInputDevice::DEVICE_ALL;
    input.fSide = device->getAxis(0, all);
    input.fForward = device->getAxis(1, all);
    input.bHold = device->getButton(BUTTON_HOLD, all);
    input.bPrev = device->getTrigger(TRIGGER_PREV, all);
    input.bNext = device->getTrigger(TRIGGER_NEXT, all);
    input.bDown = device->getButton(BUTTON_DOWN, all);
    input.bUp = device->getButton(BUTTON_UP, all);
    input.bLane = device->getButton(BUTTON_LANE, all);
    return input;
}

}  // namespace

void InstallEngineHooks() {
    vx::CMapRunner::SetInputHook(&MapRunnerInput);
    vx::CSeq::SetConfigDisplayHook(&vx::Disp_ConfigPlay);
}
