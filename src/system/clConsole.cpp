/*
 * Sizes a character grid from the window and wraps the target number into range; drawing and
 * printing do nothing.
 */
#include "system/clConsole.h"

#include "common/ScreenSize.h"

#include <algorithm>
#include <new>

// The window is 640 x 480 until start-up sets its size; Init sizes the grid again.
int clConsole::sm_width = 640 / clConsole::CELL_WIDTH;
int clConsole::sm_height = 480 / clConsole::CELL_HEIGHT;
int clConsole::sm_target = 0;
std::vector<char> clConsole::sm_buffer;

void clConsole::Init() {
    sm_width = std::max(SCREEN_REAL_W / CELL_WIDTH, 0);
    sm_height = std::max(SCREEN_REAL_H / CELL_HEIGHT, 0);
    try {
        // Each row takes one char more than the width. If memory runs out the buffer stays empty
        // and Clear has nothing to fill.
        sm_buffer.assign(static_cast<std::size_t>(sm_height) * static_cast<std::size_t>(sm_width + 1), '\0');
    } catch (std::bad_alloc const&) {
        sm_buffer.clear();
    }
}

void clConsole::Quit() {
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<char>().swap(sm_buffer);
}

void clConsole::Clear() {
    std::fill(sm_buffer.begin(), sm_buffer.end(), '\0');
}

void clConsole::Draw() {}

void clConsole::Print(int, int, int, char const*, ...) {}

void clConsole::SetTarget(int n) {
    // The second modulo handles negative numbers: -1 gives TARGET_COUNT - 1.
    sm_target = ((n % TARGET_COUNT) + TARGET_COUNT) % TARGET_COUNT;
}
