/*
 * Browses default ghosts in three nested levels: Run picks a course, SelectSkill a skill,
 * SelectData a record, with O going one level deeper and X one level back. Each level is its own
 * polling loop that yields once per frame, so the call stack holds the position in the page. Draw
 * works from the members alone and takes -1 in m_skill or m_data_cursor to mean that the level has
 * nothing to show.
 */
#include "debug/quiber/testGhostSearchDefault.h"

#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;
using namespace nsQuiberSearch;

clDebugGhostSearchDefault::clDebugGhostSearchDefault() {
    m_list.reserve(nsQuiberSearch::LIST_ROWS);
}

void clDebugGhostSearchDefault::Run(void*) {
    for (;;) {
        m_course = MoveCursor(m_course, nsQuiberSearch::COURSES);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectSkill();
        Yield();
    }
}

void clDebugGhostSearchDefault::SelectSkill() {
    // Ends the frame first, so the O press that opened this level does not also open the record
    // list.
    Yield();
    m_skill = 1;
    for (;;) {
        if (Trigger(BUTTON_LEFT)) m_skill = SkillLeft(m_skill);
        if (Trigger(BUTTON_RIGHT)) m_skill = SkillRight(m_skill);
        if (Trigger(BUTTON_X)) return;
        if (Trigger(BUTTON_O)) SelectData();
        Yield();
    }
}

void clDebugGhostSearchDefault::SelectData() {
    Yield();
    m_data_cursor = 0;
    m_list = clGhostManager::getInstance()->getDefaultPlayerDataList(CourseId(m_course), m_skill,
                                                                     nsQuiberSearch::LIST_ROWS);
    // The store's count only reserves room: the page shows at most ten.
    if (m_list.size() > static_cast<std::size_t>(nsQuiberSearch::LIST_ROWS)) m_list.resize(nsQuiberSearch::LIST_ROWS);
    // Cursor, list and count change with no Yield between them, so Draw finds them in step.
    m_data_count = static_cast<int>(m_list.size());
    while (!ListFrame(&m_data_cursor, m_data_count)) Yield();
    m_data_cursor = -1;
}

void clDebugGhostSearchDefault::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Default", FONT_TITLE);
    DrawCourses(m_course);
    if (m_skill != -1) {
        Text(230.0f, 100.0f, "> SKILL ");
        Text(290.0f, 100.0f, std::to_string(m_skill), FONT_TITLE);
    }
    if (m_data_cursor == -1) return;
    for (int r = 0; r < m_data_count; ++r) Text(410.0f, Row(r), m_list[static_cast<std::size_t>(r)].GetId().getFileName());
    Text(380.0f, Row(m_data_cursor), ">");
    // An empty list leaves the cursor at 0, where no record exists to index.
    if (m_data_count > 0) {
        stGhostDefaultPlayerData const& record = m_list[static_cast<std::size_t>(m_data_cursor)];
        DrawParts(record.m_custom.m_dress, 610.0f, 100.0f);
        Text(610.0f, 370.0f, nsGhostData::GetTrailFileName(record.m_trail_number, CourseId(m_course), 0));
    }
}

int SeqDebugQuiberGhostSearchDefault(int) {
    return LaunchPage<clDebugGhostSearchDefault>();
}
