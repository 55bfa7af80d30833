/*
 * Lists the stored PINs and shows the car parts of the player behind the chosen one. The
 * constructor reads the PIN list once; Run moves the cursor and looks a PIN up into m_data on O,
 * and after a hit ShowData takes over the input to step through the cars. Draw shows the parts
 * whenever m_is_found is set.
 */
#include "debug/quiber/testGhostSearchPinPlayer.h"

#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;
using namespace nsQuiberSearch;

clDebugGhostSearchPinPlayer::clDebugGhostSearchPinPlayer() {
    m_data.Init();
    m_pin_list = clGhostManager::getInstance()->getPinCodeList();
    m_pin_count = std::min(static_cast<int>(m_pin_list.size()), nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchPinPlayer::Run(void*) {
    for (;;) {
        if (Trigger(BUTTON_UP)) m_cursor = std::max(0, m_cursor - 1);
        // Stops at the last row; with a count of 0, min gives -1 and max returns it to 0.
        if (Trigger(BUTTON_DOWN)) m_cursor = std::max(0, std::min(m_pin_count - 1, m_cursor + 1));
        if (Trigger(BUTTON_X)) return;
        // With no PIN player stored there is nothing to look up.
        if (Trigger(BUTTON_O) && m_cursor < m_pin_count) {
            m_is_found = clGhostManager::getInstance()->searchByPin(m_pin_list[static_cast<std::size_t>(m_cursor)],
                                                                     m_data);
            if (m_is_found) ShowData();
        }
        // Also separates the X that left ShowData from the X test above, which would close the
        // page.
        Yield();
    }
}

void clDebugGhostSearchPinPlayer::ShowData() {
    for (;;) {
        m_car = std::clamp(m_car + LeftRightTrigger(), 1, stGhostPinPlayerData::CARS);
        if (Trigger(BUTTON_X)) return;
        Yield();
    }
}

void clDebugGhostSearchPinPlayer::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Pin Player", FONT_TITLE);
    Text(90.0f, 100.0f, "PIN LIST");
    for (int r = 0; r < m_pin_count; ++r) {
        Text(200.0f, Row(r), nsQuiberSearch::PinText(m_pin_list[static_cast<std::size_t>(r)]) + "\n");
    }
    Text(170.0f, Row(m_cursor), "->");
    if (m_is_found) {
        Text(346.0f, 100.0f, clGame::GetCarIdName(static_cast<enGameCarId>(m_car)));
        // Car numbers start at 1, array slots at 0: car 3 reads m_custom[2].
        DrawParts(m_data.m_custom[static_cast<std::size_t>(m_car - 1)].m_dress, 355.0f, 118.0f);
    }
}

int SeqDebugQuiberGhostSearchPinPlayer(int) {
    return LaunchPage<clDebugGhostSearchPinPlayer>();
}
