#pragma once

#include <string>

class clCSVObject;

// One cell found in a play screen's parameter sheet: within the section between the rows holding
// the start and end markers, the row whose cell reads `row` and the column whose cell reads
// `column`, in the sheet of the CSV cache. No cache, or a missing sheet, section, row or column,
// gives a null sheet.
struct stSeqSheetCell {
    clCSVObject const* sheet = nullptr;
    unsigned column = 0;
    unsigned row = 0;
};

stSeqSheetCell FindSeqSheetCell(char const* path, std::string const& startMarker, std::string const& endMarker,
                                std::string const& row, std::string const& column);

// The same search in a sheet the caller read itself (not through the CSV cache).
stSeqSheetCell FindSeqSheetCell(clCSVObject const& sheet, std::string const& startMarker, std::string const& endMarker,
                                std::string const& row, std::string const& column);

// Whether the CSV cache has the sheet (false without a cache).
bool IsSeqSheetOpen(char const* path);
