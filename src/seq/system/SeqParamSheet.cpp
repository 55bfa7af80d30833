/*
 * Reads one float from a parameter sheet, taken from the CSV cache when there is one and otherwise
 * loaded into a local object; FindSeqSheetCell does the search.
 */
#include "seq/system/SeqParamSheet.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "seq/system/SeqSheet.h"

namespace {

constexpr char SEQ_PARAM_SHEET[] = "data/csv/load_csv/seq_param.csv";

}  // namespace

float SeqSheetFloat(char const* path, std::string const& startMarker, std::string const& endMarker,
                    std::string const& row, std::string const& column, float fallback) {
    // Must live until the value is read, because the found cell points into this object when there
    // is no cache.
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(path);
    } else {
        local.load(path);
    }
    if (table == nullptr) return fallback;
    stSeqSheetCell const cell = FindSeqSheetCell(*table, startMarker, endMarker, row, column);
    // A heading found in column 0 counts as missing too.
    if (cell.sheet == nullptr || cell.column < 1) return fallback;
    return cell.sheet->getCellFloat(cell.column, cell.row);
}

float SeqParamFloat(std::string const& row, std::string const& column, float fallback) {
    return SeqSheetFloat(SEQ_PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", row, column, fallback);
}
