#include "seq/system/SeqParamSheet.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"

namespace {

constexpr char SEQ_PARAM_SHEET[] = "data/csv/load_csv/seq_param.csv";

}  // namespace

float SeqSheetFloat(char const* path, std::string const& startMarker, std::string const& endMarker,
                    std::string const& row, std::string const& column, float fallback) {
    clCSVObject local;
    clCSVObject const* table = &local;
    if (clCSVObjectManager const* const cache = clCSVObjectManager::getInstance()) {
        table = cache->LoadObject(path);
    } else {
        local.load(path);
    }
    if (table == nullptr || !table->isOpen()) return fallback;
    int const open = table->getColumnNo(startMarker);
    if (open < 0) return fallback;
    int const close = table->getColumnNo(endMarker, 0, static_cast<unsigned>(open));
    if (close < open) return fallback;
    unsigned const rows = static_cast<unsigned>(close - open + 1);
    int const line = table->getColumnNo(row, 0, static_cast<unsigned>(open), 0, rows);
    int const cell = table->getRowNo(column, 0, static_cast<unsigned>(open), 0, rows);
    if (line < 0 || cell < 1) return fallback;
    return table->getCellFloat(static_cast<unsigned>(cell), static_cast<unsigned>(line));
}

float SeqParamFloat(std::string const& row, std::string const& column, float fallback) {
    return SeqSheetFloat(SEQ_PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", row, column, fallback);
}
