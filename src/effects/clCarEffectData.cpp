/*
 * Turns one car's effect sheet into a light model path and eight tail-light placements. The
 * constructor picks the sheet by car id, and Read picks the body variant and hands both to the two
 * section readers. Each reader finds its start and end markers, searches for headers and names
 * only between them, and overwrites a default only where a usable cell exists. The getters then
 * serve the stored values.
 */
#include "effects/clCarEffectData.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"

#include <array>

struct clCarEffectData::stPimpl {
    clCarConstructParam carParam;
    std::string lightModelPath;
    std::array<stTailLightParam, TAIL_LIGHT_COUNT> tailLight{};
};

namespace {

// The columns of a tail-light line, in the order of stTailLightParam's fields.
char const* const TAIL_HEADERS[7] = {"RotX", "RotY", "ScaleX", "ScaleY", "TransX", "TransY", "TransZ"};

// The order must match TAIL_HEADERS, since one index selects both the column and the field. The
// index is not checked and has to be 0 to 6.
float* Field(clCarEffectData::stTailLightParam& p, int index) {
    float* const fields[7] = {&p.RotX, &p.RotY, &p.ScaleX, &p.ScaleY, &p.TransX, &p.TransY, &p.TransZ};
    return fields[index];
}

// The row of the first cell equal to key in rows first..end-1; -1 when none.
int RowOf(clCSVObject const& sheet, std::string const& key, int first, int end) {
    if (first < 0 || end <= first) return -1;
    return sheet.getColumnNo(key, 0, static_cast<unsigned>(first), 0, static_cast<unsigned>(end - first));
}

// Gives the column of the key within the same window of rows. A missing marker arrives as -1 and
// fails the check, so callers can pass marker rows on untested.
int ColumnOf(clCSVObject const& sheet, std::string const& key, int first, int end) {
    if (first < 0 || end <= first) return -1;
    return sheet.getRowNo(key, 0, static_cast<unsigned>(first), 0, static_cast<unsigned>(end - first));
}

}  // namespace

// The position here is the id GetTailLightParam takes: TR_L1 is 0 and TR_R1 is 4.
char const* const clCarEffectData::TAIL_NODE_NAME[TAIL_LIGHT_COUNT] = {"TR_L1", "TR_L2", "TR_L3", "TR_L4",
                                                                       "TR_R1", "TR_R2", "TR_R3", "TR_R4"};

// The order is fixed by SheetPath, which uses car id minus 1 as the index; its upper clamp of 7
// also depends on the table's length.
char const* const clCarEffectData::CSV_FILES[8] = {
    "data/csv/effect/car/car_effect_zr1.csv",  "data/csv/effect/car/car_effect_srt10.csv",
    "data/csv/effect/car/car_effect_mgt.csv",  "data/csv/effect/car/car_effect_fgt.csv",
    "data/csv/effect/car/car_effect_z34.csv",  "data/csv/effect/car/car_effect_bnr34.csv",
    "data/csv/effect/car/car_effect_fd3s.csv", "data/csv/effect/car/car_effect_cz4a.csv",
};

clCarEffectData::clCarEffectData(clCarConstructParam const& param) : m_pimpl(std::make_unique<stPimpl>()) {
    // Stored before any reading, because Read chooses the variant from this copy, and kept even
    // when no sheet is found.
    m_pimpl->carParam = param;
    char const* const path = SheetPath(param.GetCarId());
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    if (path == nullptr || cache == nullptr) return;
    clCSVObject const* const sheet = cache->LoadObject(path);
    if (sheet != nullptr && sheet->isOpen()) Read(*sheet);
}

// Defined here because the unique_ptr needs the complete stPimpl to delete it.
clCarEffectData::~clCarEffectData() = default;

char const* clCarEffectData::SheetPath(int carId) {
    if (carId < 1) return nullptr;
    return CSV_FILES[carId > 8 ? 7 : carId - 1];
}

char const* clCarEffectData::VariantName(clCarConstructParam const& param) {
    return param.GetAeroId() == enCarPartsAeroId_Set ? "Aero" : "Normal";
}

void clCarEffectData::Read(clCSVObject const& sheet) {
    std::string const variant = VariantName(m_pimpl->carParam);
    ReadLight(sheet, variant);
    ReadTailLights(sheet, variant);
}

void clCarEffectData::ReadLight(clCSVObject const& sheet, std::string const& variant) {
    int const rows = static_cast<int>(sheet.getSheet().size());
    int const start = RowOf(sheet, "<<light>>", 0, rows);
    int const end = RowOf(sheet, "<<end-light>>", 0, rows);
    // The end row is excluded: markers at rows 2 and 6 limit the search to rows 2 to 5.
    int const line = RowOf(sheet, variant, start, end);
    int const column = ColumnOf(sheet, "Path", start, end);
    if (line < 0 || column < 0) return;
    std::string const& path = sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(line));
    // A cell holding "0" counts as no model, just like an empty one.
    if (!path.empty() && path != "0") m_pimpl->lightModelPath = path;
}

void clCarEffectData::ReadTailLights(clCSVObject const& sheet, std::string const& variant) {
    int const rows = static_cast<int>(sheet.getSheet().size());
    int const start = RowOf(sheet, "<<tail-light-" + variant + ">>", 0, rows);
    int const end = RowOf(sheet, "<<end-tail-light-" + variant + ">>", 0, rows);
    int const nameColumn = ColumnOf(sheet, "Name", start, end);
    if (start < 0 || end <= start || nameColumn < 0) return;
    int columns[7];
    for (int h = 0; h < 7; ++h) columns[h] = ColumnOf(sheet, TAIL_HEADERS[h], start, end);
    // The scan includes the marker and header rows, which drop out because their cells match no
    // node name. If a name occurs twice, the later row wins for each cell it fills.
    for (int line = start; line < end; ++line) {
        std::string const& name = sheet.getCell(static_cast<unsigned>(nameColumn), static_cast<unsigned>(line));
        for (int j = 0; j < TAIL_LIGHT_COUNT; ++j) {
            if (name != TAIL_NODE_NAME[j]) continue;
            for (int h = 0; h < 7; ++h) {
                if (columns[h] < 0) continue;
                auto const c = static_cast<unsigned>(columns[h]);
                auto const r = static_cast<unsigned>(line);
                // In a TR_R1 row with 0.5 under ScaleX, j is 4 and h is 2, so tailLight[4].ScaleX
                // becomes 0.5. An empty cell keeps the old value, so a blank scale stays 1 instead
                // of becoming 0.
                if (!sheet.getCell(c, r).empty()) *Field(m_pimpl->tailLight[static_cast<std::size_t>(j)], h) = sheet.getCellFloat(c, r);
            }
            break;
        }
    }
}

// Gives an empty string, not null, when the sheet named no model. The pointer belongs to this
// object and may go stale at the next Read.
char const* clCarEffectData::GetLightModelPath() const { return m_pimpl->lightModelPath.c_str(); }

clCarConstructParam const& clCarEffectData::GetCarParam() const { return m_pimpl->carParam; }

clCarEffectData::stTailLightParam const& clCarEffectData::GetTailLightParam(int id) const {
    // Static, so the reference returned for a bad id stays valid after the call.
    static stTailLightParam const s_default;
    if (id < 0 || id >= TAIL_LIGHT_COUNT) return s_default;
    return m_pimpl->tailLight[static_cast<std::size_t>(id)];
}
