/*
 * Finds a cell by its labels inside a marked section of a CSV sheet. The path overload fetches the
 * sheet from the cache and hands it to the sheet overload, which does the search.
 */
#include "seq/system/SeqSheet.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"


namespace {

clCSVObject const* LoadSheet(char const* path) {
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    return cache != nullptr ? cache->LoadObject(path) : nullptr;
}

}  // namespace

stSeqSheetCell FindSeqSheetCell(char const* path, std::string const& startMarker, std::string const& endMarker,
                                std::string const& row, std::string const& column) {
    clCSVObject const* const sheet = LoadSheet(path);
    if (sheet == nullptr) {
        return {};
    }
    return FindSeqSheetCell(*sheet, startMarker, endMarker, row, column);
}

// The result points into the caller's sheet, so that sheet must outlive it.
stSeqSheetCell FindSeqSheetCell(clCSVObject const& privateSheet, std::string const& startMarker,
                                std::string const& endMarker, std::string const& row, std::string const& column) {
    clCSVObject const* const sheet = &privateSheet;
    if (!sheet->isOpen()) {
        return {};
    }
    // As used here, getColumnNo gives a row index and getRowNo a column index.
    int const open = sheet->getColumnNo(startMarker);
    if (open < 0) {
        return {};
    }
    int const close = sheet->getColumnNo(endMarker, 0, static_cast<unsigned>(open));
    // Since open is at least 0, this also catches a negative result for a missing end marker.
    if (close < open) {
        return {};
    }
    // Both marker rows are included: open 10 and close 14 give 5 rows.
    unsigned const rows = static_cast<unsigned>(close - open + 1);
    int const line = sheet->getColumnNo(row, 0, static_cast<unsigned>(open), 0, rows);
    int const cell = sheet->getRowNo(column, 0, static_cast<unsigned>(open), 0, rows);
    if (line < 0 || cell < 0) {
        return {};
    }
    return {sheet, static_cast<unsigned>(cell), static_cast<unsigned>(line)};
}

bool IsSeqSheetOpen(char const* path) {
    clCSVObject const* const sheet = LoadSheet(path);
    return sheet != nullptr && sheet->isOpen();
}
