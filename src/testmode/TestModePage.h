#pragma once

#include "testmode/TestModeMenu.h"
#include "testmode/clTestModeInputAssist.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What every test-mode page shares: its colours, where its heading and switch hints go, the
// cursor row that blinks red, and the power-on time saved every 300 seconds of frames.
namespace nsTestMode {

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t RED = 0xFF0000FFu;
constexpr std::uint32_t GREEN = 0x00FF00FFu;

constexpr float HEADING_Y = 40.0f;
constexpr float HINT_Y = 750.0f;
constexpr float HINT_DX = 150.0f;

// The title centred on the configured screen width, at the top.
void DrawHeading(char const* title);
// "SELECT SW: CHOOSE" and "ENTER SW: ENTER" either side of the middle, at the bottom.
void DrawSelectHints();
// Rows of a table at their table places, each in its colour, font 5.
void DrawRows(stTestModeMenuItem const* rows, std::size_t count, std::uint32_t const* colours);

// The row a page's cursor goes to from `row` by `step` (+1 down, -1 up) over rows 0..last, wrapping
// at both ends; a row the page does not offer gives way to `below` going down, to `above` going up.
int NextOfferedRow(int row, int step, int last, bool (*offered)(int), int below, int above);

// A page's value editor under a held select switch: UP (the previous switch) raises the value,
// DOWN lowers it. Held more than HOLD_FRAMES frames, the switch steps the value once every
// REPEAT_FRAMES + 1 frames; letting go starts the count over. The presses themselves are the
// page's own (this counts only the hold).
class clTestModeValueHold {
public:
    static constexpr int HOLD_FRAMES = 20;
    static constexpr int REPEAT_FRAMES = 20;

    // This frame's held step: +1, -1 or 0.
    int Step(stSelectSwitches const& switches);
    // Starts the count over, as on entering an editor.
    void Reset();

private:
    int m_direction = 0;
    int m_hold = 0;
    int m_repeat = 0;
};

// The selected row of a page: it moves with the select switches (the input assist), and blinks
// red for BLINK_RED of every BLINK_PERIOD frames; the other rows are white.
class clTestModeCursor {
public:
    static constexpr int BLINK_RED = 30;
    static constexpr int BLINK_LAST = 60;  // the counter runs 0..60, 61 frames a period

    clTestModeCursor(int rows, int start);

    // One frame of the select switches over rows first..last; true when the row changed.
    bool Select(int first, int last, int skip = clTestModeInputAssist<int>::NO_SKIP);
    bool Select(int first, int last, stSelectSwitches const& switches, int skip = clTestModeInputAssist<int>::NO_SKIP);
    // Puts the cursor on a row (the blink starts over).
    void MoveTo(int row);
    // One frame of blinking.
    void Blink();

    int Row() const { return m_row; }
    int BlinkCount() const { return m_blink; }
    std::uint32_t const* Colours() const { return m_colours.data(); }
    std::uint32_t Colour(int row) const;
    clTestModeInputAssist<int> const& Assist() const { return m_assist; }

private:
    int m_row;
    int m_blink = 0;
    std::vector<std::uint32_t> m_colours;
    clTestModeInputAssist<int> m_assist;
};

// Saves the power-on time each time a page has run frame rate x 300 frames.
class clTestModePowerClock {
public:
    static constexpr int SECONDS = 300;
    void Tick();
    int Frames() const { return m_frames; }

private:
    int m_frames = 0;
};

}  // namespace nsTestMode
