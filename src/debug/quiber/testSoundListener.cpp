/*
 * Moves a cursor over a fixed two-row menu and draws it. Up and down only change m_page.cursor,
 * and "x" leaves from either row.
 */
#include "debug/quiber/testSoundListener.h"

#include "common/clPoint2f.h"
#include "debug/PelnorText.h"
#include "debug/quiber/QuiberPage.h"

#include <algorithm>

using namespace nsQuiber;

clDebugSoundListener::stMenu const clDebugSoundListener::MENU_LIST[ROWS] = {{0, "DELETE"}, {1, "EXIT"}};

void clDebugSoundListener::Run(void*) {
    for (;;) {
        // This page stops at its ends instead of wrapping.
        if (Trigger(BUTTON_UP)) {
            // Up on row 0 gives max(0, -1) = 0 and down on row 1 gives min(1, 2) = 1, so the
            // cursor remains a valid row.
            m_page.cursor = std::max(0, m_page.cursor - 1);
        }
        if (Trigger(BUTTON_DOWN)) {
            m_page.cursor = std::min(ROWS - 1, m_page.cursor + 1);
        }
        if (Trigger(BUTTON_X)) {
            break;
        }
        Yield();
    }
}

void clDebugSoundListener::Draw() {
    DrawTitle("Debug QUIBER Sound Listener");
    for (int row = 0; row < ROWS; ++row) {
        // Rows are 18 units apart from y = 100, which puts EXIT at 118.
        nsPelnor::DrawPrintEx(clPoint2f(100.0f, 100.0f + 18.0f * static_cast<float>(row)), MENU_LIST[row].label, WHITE,
                              DATRUMS_LEFT_MIDDLE, FONT_BODY);
    }
    DrawCursor(m_page.cursor, 100.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundListener(int) {
    return LaunchPage<clDebugSoundListener>();
}
