/*
 * Reads cells from one named section of a CSV sheet, the rows between a start and an end marker.
 * The constructor locates the section, findRow and findColumn search it, and cell joins both into
 * a lookup by key and header.
 */
#include "effects/clCarSheetSection.h"

clCarSheetSection::clCarSheetSection(clCSVObject const& sheet, std::string const& name) : m_sheet(sheet) {
    int const start = sheet.getColumnNo("<<" + name + ">>");
    int const end = sheet.getColumnNo("<<end-" + name + ">>");
    if (start >= 0 && end >= start) {
        m_start = static_cast<unsigned>(start);
        // Counts both marker rows: markers in rows 4 and 9 give 6.
        m_rows = static_cast<unsigned>(end - start + 1);
    }
}

int clCarSheetSection::findRow(std::string const& key) const {
    return isFound() ? m_sheet.getColumnNo(key, 0, m_start, 0, m_rows) : -1;
}

int clCarSheetSection::findColumn(std::string const& header) const {
    return isFound() ? m_sheet.getRowNo(header, 0, m_start, 0, m_rows) : -1;
}

std::string clCarSheetSection::cell(std::string const& key, std::string const& header) const {
    int const row = findRow(key);
    int const column = findColumn(header);
    if (row < 0 || column < 0) {
        return std::string();
    }
    return m_sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(row));
}

std::string clCarSheetSection::name(std::string const& key, std::string const& header) const {
    std::string const value = cell(key, header);
    // Only the exact text "0" counts as no name; "00" passes through.
    return value == "0" ? std::string() : value;
}

// Negative indices would wrap to huge unsigned ones, so callers must rule out a failed search
// first.
float clCarSheetSection::cellFloat(int column, int row) const {
    return m_sheet.getCellFloat(static_cast<unsigned>(column), static_cast<unsigned>(row));
}

int clCarSheetSection::cellInt(int column, int row) const {
    return m_sheet.getCellInt(static_cast<unsigned>(column), static_cast<unsigned>(row));
}
