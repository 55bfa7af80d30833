/*
 * Shows the last play stored for each of the four courses: the constructor looks them all up once,
 * Draw prints course and file name from those results, and Run waits for a button to leave.
 */
#include "debug/quiber/testGhostSearchLast.h"

#include "debug/quiber/QuiberMenu.h"
#include "game/CarParts.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>

using namespace nsQuiber;
using namespace nsQuiberSearch;

clDebugGhostSearchLast::clDebugGhostSearchLast() {
    for (int c = 0; c < nsQuiberSearch::COURSES; ++c) {
        clGhostManager::getInstance()->searchByCourse(CourseId(c), m_last[static_cast<std::size_t>(c)]);
    }
}

// X or O closes the page; the records are not looked up again while it is open.
void clDebugGhostSearchLast::Run(void*) {
    while (!Trigger(BUTTON_X | BUTTON_O)) Yield();
}

void clDebugGhostSearchLast::Draw() {
    Text(30.0f, 30.0f, "Debug QUIBER Ghost Search Last", FONT_TITLE);
    for (int c = 0; c < nsQuiberSearch::COURSES; ++c) {
        Text(110.0f, Row(c), clGame::GetCourseName(CourseId(c)));
        Text(230.0f, Row(c), m_last[static_cast<std::size_t>(c)].m_id.getFileName());
    }
}

int SeqDebugQuiberGhostSearchLast(int) {
    return LaunchPage<clDebugGhostSearchLast>();
}
