#pragma once

#include "common/clCSVObject.h"

#include <array>
#include <string>

// How the car display finds values in its car and wheel sheets, restated for the tests that audit
// the generated sheets: a section runs from the first row holding its start marker to the first
// row holding its end marker; a key picks the first row of the section holding it in any cell, a
// header the first cell equal to it, row by row from the left; the value is the cell at (header's
// column, key's row).
namespace nsCarSheetLookup {

class clSection {
public:
    clSection(clCSVObject const& sheet, std::string const& name) : m_sheet(sheet) {
        int const start = sheet.getColumnNo("<<" + name + ">>");
        int const end = sheet.getColumnNo("<<end-" + name + ">>");
        if (start >= 0 && end >= start) {
            m_start = static_cast<unsigned>(start);
            m_rows = static_cast<unsigned>(end - start + 1);
        }
    }

    bool isFound() const { return m_rows > 0; }

    // The cell, or empty when the section, key or header is missing.
    std::string cell(std::string const& key, std::string const& header) const {
        if (!isFound()) {
            return std::string();
        }
        int const row = m_sheet.getColumnNo(key, 0, m_start, 0, m_rows);
        int const column = m_sheet.getRowNo(header, 0, m_start, 0, m_rows);
        if (row < 0 || column < 0) {
            return std::string();
        }
        return m_sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(row));
    }

    // A name value: empty also for a cell holding "0", which means none.
    std::string name(std::string const& key, std::string const& header) const {
        std::string const value = cell(key, header);
        return value == "0" ? std::string() : value;
    }

private:
    clCSVObject const& m_sheet;
    unsigned m_start = 0;
    unsigned m_rows = 0;
};

// A tyre node's height once the display has lowered it for the tyre's scaling, so that a larger
// tyre still stands on the ground: the radius is 3.14 times the scaling.
inline float LoweredTireHeight(float nodeHeight, float scaling) {
    return nodeHeight - (scaling - 1.0f) * 3.14f;
}

}  // namespace nsCarSheetLookup
