/*
 * Locates a marked section in a CSV table and reads cells from it by item and title. The
 * constructors aim m_table at the cache's object or at m_local, then FindSection fixes the row
 * window that row() and column() search. Their -1 for a failed lookup can go straight into cellInt
 * or cellFloat, which turn it into 0.
 */
#include "common/clMenuParamSheet.h"

#include "common/clCSVObjectManager.h"

clMenuParamSheet::clMenuParamSheet() : clMenuParamSheet(PATH, "<<menu_param>>", "<<end_menu_param>>") {}

clMenuParamSheet::clMenuParamSheet(char const* path, char const* open, char const* close) : m_table(&m_local) {
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        m_table = cache->LoadObject(path);
    } else {
        m_local.load(path);
    }
    FindSection(open, close);
}

clMenuParamSheet::clMenuParamSheet(stFromDisk) : m_table(&m_local) {
    m_local.load(PATH);
    FindSection("<<menu_param>>", "<<end_menu_param>>");
}

void clMenuParamSheet::FindSection(char const* open, char const* close) {
    if (m_table == nullptr || !m_table->isOpen()) {
        m_table = nullptr;
        return;
    }
    m_open = m_table->getColumnNo(open);
    if (m_open < 0) return;
    int const end = m_table->getColumnNo(close, 0, static_cast<unsigned>(m_open));
    // Both marker rows count: markers in rows 10 and 14 give 5. A missing end marker gives 0.
    m_rows = end >= m_open ? static_cast<unsigned>(end - m_open + 1) : 0u;
}

int clMenuParamSheet::row(std::string const& item) const {
    if (m_table == nullptr || m_open < 0) return -1;
    // The table's names run crosswise to this class: getColumnNo yields a row here, getRowNo a
    // column.
    return m_table->getColumnNo(item, 0, static_cast<unsigned>(m_open), 0, m_rows);
}

int clMenuParamSheet::column(std::string const& title) const {
    if (m_table == nullptr || m_open < 0) return -1;
    return m_table->getRowNo(title, 0, static_cast<unsigned>(m_open), 0, m_rows);
}

int clMenuParamSheet::cellInt(int column, int row) const {
    if (m_table == nullptr || column < 0 || row < 0) return 0;
    return m_table->getCellInt(static_cast<unsigned>(column), static_cast<unsigned>(row));
}

float clMenuParamSheet::cellFloat(int column, int row) const {
    if (m_table == nullptr || column < 0 || row < 0) return 0.0f;
    return m_table->getCellFloat(static_cast<unsigned>(column), static_cast<unsigned>(row));
}
