#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// The steering wheel as a menu cursor: turning it steps a selection left or right, repeating while
// the wheel stays turned and faster at full lock, with a tactile click (the wheel's centring torque
// off for 4 frames) at the first two steps of a turn. Also reports new presses of the accelerator
// and the stick. exec() runs once per frame on the main thread, after the input devices' update.
class clMenuInput : public teSingleton<clMenuInput> {
public:
    // Menu button bits of getButton().
    static constexpr int MENU_ACCEL = 1;
    static constexpr int MENU_STICK_UP = 2;
    static constexpr int MENU_STICK_DOWN = 4;
    // Event bits of chkSW().
    static constexpr unsigned long SW_ACCEL = 0x2;
    static constexpr unsigned long SW_START = SW_ACCEL;  // the accelerator starts and decides
    static constexpr unsigned long SW_STICK_UP = 0x10000000;
    static constexpr unsigned long SW_STICK_DOWN = 0x20000000;
    static constexpr unsigned long SW_LEFT = 0x40000000;
    static constexpr unsigned long SW_RIGHT = 0x80000000;
    // Frames the torque stays off at a click.
    static constexpr int TRQ_CLICK_FRAMES = 4;

    clMenuInput();
    ~clMenuInput() = default;
    static void create();

    void setEnable(bool enable);
    bool isEnable() const { return m_enable; }
    void exec();
    int getMoveCursor() const { return m_move_cursor; }
    int getButton() const { return m_menu_trigger; }
    // Every bit is among this frame's events (so no bits at all is true).
    bool chkSW(unsigned long bits) const;

    void execFFB();
    void offFFB();
    static void onTrq();
    static void offTrq();

private:
    static int HeldButtons();

    bool m_enable = false;
    std::int32_t m_repeat_num = 0;   // counted steps of this turn, 0 to 2
    std::int32_t m_wheel_pos = 0;    // -3 to 3, walked one unit at a time toward the wheel
    std::int32_t m_trq_wait = 0;     // frames until the torque comes back on
    std::int32_t m_repeat_wait = 0;  // frames until the next step may happen
    std::int32_t m_move_cursor = 0;  // this frame's step: -1, 0, +1
    std::int32_t m_menu_trigger = 0;
    std::int32_t m_menu_button = 0;
    std::int32_t m_delay_index = 0;
    std::int32_t m_delay[2] = {36, 22};  // frames between steps: turned, and at full lock
};
