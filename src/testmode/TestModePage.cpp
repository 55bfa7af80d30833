/*
 * Gives the pages their shared drawing, cursor movement, held-switch stepping and periodic saving.
 * The cursor keeps one colour per row in the form DrawRows takes, so moving and blinking show only
 * at the next draw. Timing here counts calls, not clock time, so Blink, Step and Tick are meant to
 * run once per frame.
 */
#include "testmode/TestModePage.h"

#include "common/clPoint2f.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "testmode/TestModeFont.h"
#include "testmode/clTestMode.h"

#include <algorithm>

namespace nsTestMode {

int NextOfferedRow(int row, int step, int last, bool (*offered)(int), int below, int above) {
    int next = row + step;
    if (next > last) {
        next = 0;
    } else if (next < 0) {
        next = last;
    }
    // The replacement is not tested again, so below and above must themselves be offered rows.
    // With last 4, a step down from 4 wraps to 0, and if 0 is not offered the result is below.
    if (!offered(next)) {
        next = step > 0 ? below : above;
    }
    return next;
}

int clTestModeValueHold::Step(stSelectSwitches const& switches) {
    // The previous switch wins when both are held.
    int const held = switches.previousHeld ? 1 : (switches.nextHeld ? -1 : 0);
    if (held == 0) {
        Reset();
        return 0;
    }
    m_hold += 1;
    // Frame 21 of a hold sets the direction and brings m_repeat to 1, so the first step comes on
    // frame 40 and the next on frame 61.
    if (m_hold > HOLD_FRAMES) {
        m_direction = held;
    }
    if (m_direction == 0) {
        return 0;
    }
    m_repeat += 1;
    if (m_repeat > REPEAT_FRAMES) {
        m_repeat = 0;
    }
    return m_repeat == REPEAT_FRAMES ? m_direction : 0;
}

void clTestModeValueHold::Reset() {
    m_direction = 0;
    m_hold = 0;
    m_repeat = 0;
}

namespace {

float HalfWidth() {
    return static_cast<float>(SCREEN_W / 2);
}

}  // namespace

void DrawHeading(char const* title) {
    DrawFont(clPoint2f(HalfWidth(), HEADING_Y), title, WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
}

void DrawSelectHints() {
    DrawFont(clPoint2f(HalfWidth() - HINT_DX, HINT_Y), "SELECT SW: CHOOSE", WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
    DrawFont(clPoint2f(HalfWidth() + HINT_DX, HINT_Y), "ENTER SW: ENTER", WHITE, DATRUMS_CENTER_MIDDLE, FONT_20);
}

void DrawRows(stTestModeMenuItem const* rows, std::size_t count, std::uint32_t const* colours) {
    for (std::size_t i = 0; i < count; ++i) {
        DrawFont(clPoint2f(rows[i].x, rows[i].y), rows[i].label, colours[i], rows[i].anchor, FONT_20);
    }
}

clTestModeCursor::clTestModeCursor(int rows, int start)
    : m_row(start), m_colours(static_cast<std::size_t>(std::max(rows, 1)), WHITE) {
    // At least one colour exists whatever rows is, so the upper bound cannot fall below 0.
    m_row = std::clamp(start, 0, static_cast<int>(m_colours.size()) - 1);
    m_colours[static_cast<std::size_t>(m_row)] = RED;
}

bool clTestModeCursor::Select(int first, int last, int skip) {
    return Select(first, last, ReadSelectSwitches(), skip);
}

bool clTestModeCursor::Select(int first, int last, stSelectSwitches const& switches, int skip) {
    int const next = m_assist.Update(m_row, first, last, switches, skip);
    if (next == m_row) {
        return false;
    }
    MoveTo(next);
    return true;
}

void clTestModeCursor::MoveTo(int row) {
    if (row < 0 || row >= static_cast<int>(m_colours.size())) {
        return;
    }
    // White first, then red, so that moving to the row already selected still leaves it red.
    m_colours[static_cast<std::size_t>(m_row)] = WHITE;
    m_row = row;
    m_blink = 0;
    m_colours[static_cast<std::size_t>(m_row)] = RED;
}

void clTestModeCursor::Blink() {
    m_blink += 1;
    if (m_blink > BLINK_LAST) {
        m_blink = 0;
    }
    // Counts 0 to 29 show red and 30 to 60 white.
    m_colours[static_cast<std::size_t>(m_row)] = m_blink < BLINK_RED ? RED : WHITE;
}

std::uint32_t clTestModeCursor::Colour(int row) const {
    if (row < 0 || row >= static_cast<int>(m_colours.size())) {
        return WHITE;
    }
    return m_colours[static_cast<std::size_t>(row)];
}

void clTestModePowerClock::Tick() {
    clAppSystem const* const system = clAppSystem::getInstance();
    int const rate = system != nullptr ? system->getFrameRate() : 60;
    m_frames += 1;
    // At 60 frames a second the limit is 18000, so call 18001 saves and the count restarts.
    if (m_frames > rate * SECONDS) {
        m_frames = 0;
        if (clTestMode* const testMode = clTestMode::getInstance()) {
            testMode->SavePowerTime();
        }
    }
}

}  // namespace nsTestMode
