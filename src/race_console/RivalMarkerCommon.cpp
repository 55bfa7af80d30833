/*
 * Gives the rival markers their tuning values, ramp arithmetic, sorting and car positions.
 * ReadSectionRow narrows the sheet to one section before it looks up a cell, and passes the
 * position to a callback. The rest are stateless helpers that read the game, line and matrix
 * singletons at the moment of the call.
 */
#include "race_console/RivalMarkerCommon.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"

#include <algorithm>
#include <limits>

namespace nsRivalMarker {

bool ReadSectionRow(char const* item, char const* key,
                    std::function<void(clCSVObject const&, unsigned column, unsigned row)> const& read) {
    // Filled only when there is no cache; it has to outlive the read call, since table may point
    // at it.
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(TABLE_PATH);
    } else {
        local.load(TABLE_PATH);
    }
    if (!table->isOpen()) {
        return false;
    }
    // The lookup names read crosswise here: getColumnNo's result serves as a row and getRowNo's as
    // a column.
    int const open = table->getColumnNo("<<menu_param>>");
    if (open < 0) {
        return false;
    }
    int const close = table->getColumnNo("<<end_menu_param>>", 0, static_cast<unsigned>(open));
    if (close < 0) {
        return false;
    }
    unsigned const first = static_cast<unsigned>(open);
    // Counts both marker rows: open 4 and close 9 give 6.
    unsigned const rows = static_cast<unsigned>(close - open + 1);
    int const row = table->getColumnNo(item, 0, first, 0, rows);
    int const column = table->getRowNo(key, 0, first, 0, rows);
    if (row < 0 || column < 0) {
        return false;
    }
    read(*table, static_cast<unsigned>(column), static_cast<unsigned>(row));
    return true;
}

float Interpolate(float x, float x0, float y0, float x1, float y1) {
    // Avoids dividing by zero. Otherwise x outside the two points extrapolates, so callers needing
    // a range must hold the result.
    if (x1 == x0) {
        return x < x0 ? y0 : y1;
    }
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

void ExchangeSort(float (&keys)[ENTRY_COUNT], int (&order)[ENTRY_COUNT], bool descending) {
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        order[i] = i;
    }
    for (int a = 0; a < ENTRY_COUNT - 1; ++a) {
        for (int b = a + 1; b < ENTRY_COUNT; ++b) {
            bool const swap = descending ? keys[a] < keys[b] : keys[a] > keys[b];
            if (swap) {
                // Keys and order move together, so order[i] names the entry whose key ended at i:
                // keys 5, 9, 2 descending give order 1, 0, 2.
                std::swap(keys[a], keys[b]);
                std::swap(order[a], order[b]);
            }
        }
    }
}

float Hold(float v, float lo, float hi) {
    // Also defined for crossed bounds, unlike std::clamp. A NaN v yields hi.
    return lo > v ? lo : std::min(hi, v);
}

bool IsLoopCourse(int course) {
    return course == 2 || course == 4;
}

bool FilledOwnDistance(clGame const& game, float* distance) {
    float const own = game.m_info_play.fGoalDistance;
    // The negated comparisons reject NaN too; distance is then left unwritten.
    if (!(own > 0.0f) || !(own < std::numeric_limits<float>::max())) {
        return false;
    }
    *distance = own;
    return true;
}

bool IsRacingRival(clGame const& game, int entry) {
    stGamePlayer const& player = game.m_entry[static_cast<std::size_t>(entry)];
    return clGame::GetStGamePlayer(&player) != 0 && entry != game.OwnEntry() && player.m_racing;
}

clVector3f EntryPosition(int entry) {
    clLineManager const* const line = clLineManager::getInstance();
    if (line == nullptr) {
        return {};
    }
    float const* const pos = line->GetPointData(entry)->m_pos;
    return {pos[0], pos[1], pos[2]};
}

clMatrix44f CurrentViewMatrix() {
    clMatrixStack const* const stack = clMatrixStack::getInstance();
    return stack != nullptr ? stack->GetMatrix(MATRIX_VIEW) : clMatrix44f::Identity();
}

}  // namespace nsRivalMarker
