#include "system/clInputDevice.h"

#include <gtest/gtest.h>

namespace {

class InputDevice : public ::testing::Test {
protected:
    void SetUp() override { input = clInputDevice::create(); }
    void TearDown() override { clInputDevice::destroyInstance(); }
    clInputDevice* input = nullptr;
};

TEST_F(InputDevice, OnlyAddedDevicesAreRead) {
    input->setScriptedButtons(clInputDevice::DEVICE_JOYPAD, 0x10);
    input->update();
    EXPECT_FALSE(input->getButton(0x10, clInputDevice::DEVICE_ALL));
    input->addDevice(clInputDevice::DEVICE_JOYPAD);
    input->update();
    EXPECT_TRUE(input->getButton(0x10, clInputDevice::DEVICE_JOYPAD));
    EXPECT_FALSE(input->getButton(0x10, clInputDevice::DEVICE_IO_BOARD));
}

TEST_F(InputDevice, ATriggerIsOnlyTheFirstFrameOfAPress) {
    input->addDevice(clInputDevice::DEVICE_IO_BOARD);
    input->setScriptedButtons(clInputDevice::DEVICE_IO_BOARD, clInputDevice::BUTTON_TEST);
    input->update();
    EXPECT_TRUE(input->getTrigger(clInputDevice::BUTTON_TEST, clInputDevice::DEVICE_IO_BOARD));
    input->update();
    EXPECT_FALSE(input->getTrigger(clInputDevice::BUTTON_TEST, clInputDevice::DEVICE_IO_BOARD));
    EXPECT_TRUE(input->getButton(clInputDevice::BUTTON_TEST, clInputDevice::DEVICE_IO_BOARD));
}

TEST_F(InputDevice, AJoypadResetForgetsTheHeldButtonsOnce) {
    input->addDevice(clInputDevice::DEVICE_JOYPAD);
    input->setScriptedButtons(clInputDevice::DEVICE_JOYPAD, 0x4);
    input->update();
    input->setJoypadReset(true);
    input->update();
    EXPECT_FALSE(input->getButton(0x4, clInputDevice::DEVICE_JOYPAD));
    EXPECT_FALSE(input->isJoypadReset());
}

}  // namespace
