/*
 * Shows a two-row choice and clears the ghost manager when the first row is decided. Run calls
 * Frame once per turn and yields until it returns true. Frame gets its action as a plain function
 * pointer, so another page can share the same steps with an action of its own.
 */
#include "debug/quiber/testGhostDelete.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberMenu.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;

char const* const clDebugGhostDelete::MENU_LIST[ROWS] = {"DELETE", "EXIT"};

namespace {

constexpr int ROW_ACTION = 0;

// Up and down without wrapping over the two rows.
int StepCursor(int cursor, int rows) {
    // The cursor stops at the ends: with two rows, up on row 0 stays at 0 and down on row 1 stays
    // at 1.
    if (Trigger(BUTTON_UP)) cursor = std::max(0, cursor - 1);
    if (Trigger(BUTTON_DOWN)) cursor = std::min(rows - 1, cursor + 1);
    return cursor;
}

}  // namespace

bool nsQuiberDelete::Frame(int* cursor, int rows, void (*action)()) {
    *cursor = StepCursor(*cursor, rows);
    if (Trigger(BUTTON_X)) return true;
    if (Trigger(BUTTON_O)) {
        // The cursor has already moved in this call, so down and O in one frame from row 0 end the
        // page without running the action.
        if (*cursor != ROW_ACTION) return true;
        action();
    }
    return false;
}

void nsQuiberDelete::DrawPage(char const* const* labels, int rows, int cursor) {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Delete", FONT_TITLE);
    for (int r = 0; r < rows; ++r) Text(100.0f, 100.0f + 18.0f * static_cast<float>(r), labels[r]);
    Text(70.0f, 100.0f + 18.0f * static_cast<float>(cursor), "->");
}

void clDebugGhostDelete::Run(void*) {
    // Clearing does not end the page: Frame still returns false, so the choice stays up until X or
    // a decide on EXIT.
    while (!nsQuiberDelete::Frame(&m_cursor, ROWS, [] { clGhostManager::getInstance()->clear(); })) {
        Yield();
    }
}

void clDebugGhostDelete::Draw() {
    nsQuiberDelete::DrawPage(MENU_LIST, ROWS, m_cursor);
}

int SeqDebugQuiberGhostDelete(int) {
    return LaunchPage<clDebugGhostDelete>();
}
