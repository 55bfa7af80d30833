#pragma once

#include "common/clCSVObject.h"

#include <string>

// One marked section of a car or wheel sheet, and the lookups inside it. The section runs from the
// first row holding its start marker "<<name>>" to the first row holding its end marker
// "<<end-name>>"; without both (or with the end before the start) it holds nothing. A key picks the
// first row of the section holding it in any cell, a header the column of the first cell equal to
// it, row by row from the left; a value is the cell at (header's column, key's row). Comparisons
// are exact.
class clCarSheetSection {
public:
    clCarSheetSection(clCSVObject const& sheet, std::string const& name);

    bool isFound() const { return m_rows > 0; }
    // The row of key and the column of header inside the section; -1 when missing.
    int findRow(std::string const& key) const;
    int findColumn(std::string const& header) const;

    // The cell, or empty when the section, key or header is missing.
    std::string cell(std::string const& key, std::string const& header) const;
    // A name value: empty also for a cell holding "0", which means none.
    std::string name(std::string const& key, std::string const& header) const;
    // The cell at a found column and row, read as a number.
    float cellFloat(int column, int row) const;
    int cellInt(int column, int row) const;

private:
    clCSVObject const& m_sheet;
    unsigned m_start = 0;
    unsigned m_rows = 0;
};
