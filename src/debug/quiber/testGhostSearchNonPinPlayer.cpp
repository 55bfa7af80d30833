/*
 * Lists the non-PIN players' ghosts of a chosen course. Run moves over the courses and O opens
 * SelectData, which fetches the records and loops until X closes the list; Draw shows the file
 * names and the parts of the record under the cursor. SelectData and Draw share m_data_cursor,
 * where -1 means that no list is open.
 */
#include "debug/quiber/testGhostSearchNonPinPlayer.h"

#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;
using namespace nsQuiberSearch;

clDebugGhostSearchNonPinPlayer::clDebugGhostSearchNonPinPlayer() {
    m_list.reserve(nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchNonPinPlayer::Run(void*) {
    for (;;) {
        m_course = MoveCursor(m_course, nsQuiberSearch::COURSES);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectData();
        Yield();
    }
}

void clDebugGhostSearchNonPinPlayer::SelectData() {
    // Input for the list is read from the next frame on, so an up or down press already used for
    // the course does not move the new cursor too.
    Yield();
    m_data_cursor = 0;
    m_list = clGhostManager::getInstance()->getNonPinPlayerDataList(CourseId(m_course));
    m_data_count = static_cast<int>(m_list.size());
    while (!ListFrame(&m_data_cursor, m_data_count)) Yield();
    m_data_cursor = -1;
}

void clDebugGhostSearchNonPinPlayer::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search NonPinPlayer", FONT_TITLE);
    DrawCourses(m_course);
    if (m_data_cursor == -1) return;
    for (int r = 0; r < m_data_count; ++r) Text(410.0f, Row(r), m_list[static_cast<std::size_t>(r)]->GetId().getFileName());
    Text(380.0f, Row(m_data_cursor), ">");
    if (m_data_count > 0) DrawParts(m_list[static_cast<std::size_t>(m_data_cursor)]->m_custom.m_dress, 610.0f, 100.0f);
}

int SeqDebugQuiberGhostSearchNonPinPlayer(int) {
    return LaunchPage<clDebugGhostSearchNonPinPlayer>();
}
