#pragma once

// The select switches of the test-mode pages as cursor or value steps: a new press steps once;
// a switch held past HOLD_FRAMES frames starts repeating, the first repeated step on frame
// HOLD_FRAMES + REPEAT_FRAMES of holding (the 40th) and then one every REPEAT_FRAMES + 1 frames
// (21). Letting go of both switches stops the repeat.
namespace nsTestMode {

// One frame of the two select switches: next row (down the list) and previous row (up the list).
struct stSelectSwitches {
    bool nextTrigger = false;
    bool previousTrigger = false;
    bool nextHeld = false;
    bool previousHeld = false;
};

// Reads the select switches of every device (the I/O board's SELECT UP/DOWN, the joypad's stick).
stSelectSwitches ReadSelectSwitches();

// A button (clInputDevice::BUTTON_* bits) on any device: held this frame, or newly pressed.
bool ButtonHeld(int bits);
bool ButtonTriggered(int bits);

// Whether the window has been closed; if so the quit id is set and the page must end at once.
bool QuitRequested();

// The counting shared by both forms below.
class clTestModeRepeat {
public:
    static constexpr int HOLD_FRAMES = 20;
    static constexpr int REPEAT_FRAMES = 20;

    // This frame's step: +1 towards the next row, -1 towards the previous one, 0 none.
    int Step(stSelectSwitches const& switches);
    void Reset();

    int m_repeat_dir = 0;
    int m_hold_count = 0;
    int m_repeat_count = 0;
};

template <typename T = int>
class clTestModeInputAssist;

// A cursor or a value over first..last that wraps at both ends. A skipped value (one row a page
// does not offer) is stepped over in the direction of travel.
template <>
class clTestModeInputAssist<int> {
public:
    static constexpr int NO_SKIP = -1;

    int Update(int value, int first, int last, stSelectSwitches const& switches, int skip = NO_SKIP);
    int Update(int value, int first, int last, int skip = NO_SKIP) {
        return Update(value, first, last, ReadSelectSwitches(), skip);
    }
    void Reset() { m_repeat.Reset(); }
    clTestModeRepeat const& Repeat() const { return m_repeat; }

private:
    clTestModeRepeat m_repeat;
};

// An ON/OFF value: every step flips it.
template <>
class clTestModeInputAssist<bool> {
public:
    bool Update(bool value, stSelectSwitches const& switches);
    bool Update(bool value) { return Update(value, ReadSelectSwitches()); }
    void Reset() { m_repeat.Reset(); }

private:
    clTestModeRepeat m_repeat;
};

}  // namespace nsTestMode
