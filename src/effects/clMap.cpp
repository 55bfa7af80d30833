/*
 * Builds a city's scenery from a map sheet and draws the part that belongs to the own car's place
 * on the course. The constructor reads the sheet into models and areas, where an area refers to
 * its models by index, then adds the sky dome and the animated scenery. Update turns the car's
 * line point into an area number, and Draw sends that area's models with fog, shadow and material
 * features switched per entry. Once the goal is reached the finish area is drawn instead. The
 * switches belong to the shared draw manager and a global material mask, so each draw path puts
 * them back.
 */
#include "effects/clMap.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "effects/clMapData.h"
#include "effects/clMapOtherObject.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

#include <algorithm>
#include <cstdio>

namespace {

char const* const SHEET_PATH[4] = {
    "data/csv/map/area/map_chicago.csv",
    "data/csv/map/area/map_london.csv",
    "data/csv/map/area/map_san_francisco.csv",
    "data/csv/map/area/map_new_york.csv",
};
char const* const ATTRACT_SHEET_PATH[4] = {
    "data/csv/map/area/map_atract_chicago.csv",
    "data/csv/map/area/map_atract_london.csv",
    "data/csv/map/area/map_atract_san_francisco.csv",
    "data/csv/map/area/map_atract_new_york.csv",
};

constexpr std::uint32_t ALL_BITS = 0xFFFFFFFFu;
constexpr std::size_t AREA_NAME_MAX = 255;

// Tells whether a line is long enough to have this column, since lines of a sheet may differ in
// length. Callers use it before reading optional or possibly damaged cells.
bool HasCell(clCSVObject const& sheet, unsigned column, unsigned row) {
    return sheet.getRow(row).size() > column;
}

// Keeps the draw manager's fog state and sends a change to OpenGL when fog control is on.
void StoreFog(clDrawManager& manager, bool on) {
    if (manager.isFog() != on) {
        manager.setFog(on);
    }
}

// The fog state, shadow switch and material mask in force before a map draw, put back after it.
class clDrawStateKeeper {
public:
    // Reads the three states at construction, so it must be created before the first change; the
    // destructor then restores them on every way out of the scope.
    explicit clDrawStateKeeper(clDrawManager& manager)
        : m_manager(manager), m_fog(manager.isFog()), m_shadow(manager.isShadow()), m_mask(GetMaterialMask()) {}
    ~clDrawStateKeeper() {
        m_manager.setFog(m_fog);
        m_manager.setShadow(m_shadow);
        SetMaterialMask(m_mask);
    }
    clDrawStateKeeper(clDrawStateKeeper const&) = delete;
    clDrawStateKeeper& operator=(clDrawStateKeeper const&) = delete;

private:
    clDrawManager& m_manager;
    bool m_fog;
    bool m_shadow;
    std::uint32_t m_mask;
};

}  // namespace

char const* clMap::SheetPath(int course, bool attract) {
    if (course < 1 || course > 4) {
        return nullptr;
    }
    return attract ? ATTRACT_SHEET_PATH[course - 1] : SHEET_PATH[course - 1];
}

clMap::clMap(enGameCourseId course, bool attract)
    : m_course(std::clamp(static_cast<int32_t>(course), 0, 4)) {
    // Takes the unclamped course, as clMapData does its own limiting: a course of 0 or below has
    // no sheet, and one above 4 is treated as 4 in both places.
    clMapData const data(course);
    char const* const path = SheetPath(m_course, attract);
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    if (path != nullptr && cache != nullptr) {
        clCSVObject const* const sheet = cache->LoadObject(path);
        if (sheet->isOpen() && !LoadSheet(*sheet, path)) {
            std::printf("[MAP] %s: the sheet's layout is broken; the map has no models\n", path);
            m_models.clear();
            m_areas.clear();
            m_finish = stSplitMap();
        }
    }

    m_sky = std::make_unique<clDrawObject>(data.GetSkyModelPath(), false, true, false, COURSE_ID_2);
    // The dome writes no depth, so it cannot hide scenery drawn after it, and it keeps its own
    // colours whatever the lighting. The loop ends at the first null material.
    for (int i = 0; clDrawMaterial* const material = m_sky->getMaterial(i); ++i) {
        material->depthWrite = 0;
        material->lit = 0;
    }
    // Comes after the sheet is loaded because it hands over a bare pointer into m_models and its
    // size. Adding models later could move the array.
    m_other = std::make_unique<clMapOtherObject>(course, m_models.data(), static_cast<unsigned>(m_models.size()));
}

// Defined here, where the classes held by unique_ptr are complete; the header only declares them.
clMap::~clMap() = default;

// Works in two stages: names and areas are parsed into locals, then the models are loaded and the
// areas moved into the members. Here getColumnNo gives the line on which a marker stands and
// getRowNo its column, as the getCell(column, line) calls show.
bool clMap::LoadSheet(clCSVObject const& sheet, char const* path) {
    int const dataRow = sheet.getColumnNo("<<data-directory>>");
    int const modelBegin = sheet.getColumnNo("<<model-data>>");
    int const modelEnd = sheet.getColumnNo("<</model-data>>");
    int const splitBegin = sheet.getColumnNo("<<split-data>>");
    int const splitEnd = sheet.getColumnNo("<</split-data>>");
    if (dataRow < 0 || modelBegin < 0 || modelEnd <= modelBegin || splitBegin < 0 || splitEnd <= splitBegin) {
        return false;
    }
    unsigned const dataColumn = static_cast<unsigned>(sheet.getRowNo("<<data-directory>>"));
    // The directory stands in the marker's own column, one line below it.
    std::string const directory = sheet.getCell(dataColumn, static_cast<unsigned>(dataRow + 1));

    unsigned const modelColumn = static_cast<unsigned>(sheet.getRowNo("<<model-data>>"));
    std::vector<std::string> names;
    for (int row = modelBegin + 1; row < modelEnd; ++row) {
        // A name's position in this list becomes its model index, so no cell may be dropped here
        // without shifting the entries that refer to it.
        names.push_back(sheet.getCell(modelColumn, static_cast<unsigned>(row)));
    }

    // The areas are read whole before any model is loaded, so a sheet refused for its markers
    // loads nothing. A damaged row inside the split data costs that row only: the city keeps the
    // rest of its map.
    auto const skip = [path](int row, char const* what) {
        std::printf("[MAP] %s: line %d %s\n", path, row + 1, what);
    };
    unsigned const cs = static_cast<unsigned>(sheet.getRowNo("<<split-data>>"));
    std::vector<stSplitMap> areas;
    stSplitMap finish;
    std::vector<int> finishPlaces;
    for (int row = sheet.getColumnNo("<<area>>", 0, static_cast<unsigned>(splitBegin + 1)); row >= 0 && row < splitEnd;
         row = sheet.getColumnNo("<<area>>", 0, static_cast<unsigned>(row + 1))) {
        unsigned const areaRow = static_cast<unsigned>(row);
        stSplitMap area;
        // The marker's line also carries the area's data: the name one column to the right, then
        // the first and last line point.
        area.name = sheet.getCell(cs + 1, areaRow).substr(0, AREA_NAME_MAX);
        bool const isFinish = area.name.find("FINISH") != std::string::npos;
        if (!isFinish) {
            if (HasCell(sheet, cs + 3, areaRow)) {
                area.first = sheet.getCellInt(cs + 2, areaRow);
                area.last = sheet.getCellInt(cs + 3, areaRow);
            } else {
                // Kept in its place, so that the later areas keep their numbers; -1..-1 is never selected.
                skip(row, "has no line points: the area is never selected");
            }
        }
        int end = sheet.getColumnNo("<</area>>", 0, areaRow);
        if (end < 0 || end > splitEnd) {
            skip(row, "has no end of its area: the area ends with the split data");
            end = splitEnd;
        }
        for (int e = row + 1; e < end; ++e) {
            unsigned const entryRow = static_cast<unsigned>(e);
            std::string const& name = sheet.getCell(cs, entryRow);
            if (name.empty()) {
                continue;
            }
            if (!HasCell(sheet, cs + 1, entryRow)) {
                skip(e, "has no fog column: the entry is left out");
                continue;
            }
            // Names that are not in the model list are passed over without a message. If a name is
            // listed twice, the first model is used.
            auto const it = std::find(names.begin(), names.end(), name);
            if (it == names.end()) {
                continue;
            }
            stDrawData entry;
            entry.model = static_cast<int32_t>(it - names.begin());
            entry.fog = sheet.getCellInt(cs + 1, entryRow) != 0 ? 1 : 0;
            // Only a filled cell that reads 0 turns the features off. A short line or a blank cell
            // leaves them on.
            bool const featureOff = HasCell(sheet, cs + 2, entryRow) && !sheet.getCell(cs + 2, entryRow).empty() &&
                                    sheet.getCellInt(cs + 2, entryRow) == 0;
            entry.feature = featureOff ? 0 : 1;
            area.entries.push_back(entry);
        }
        if (isFinish) {
            // The finish area keeps its numbered place, which holds only its name: no line
            // point falls in -1..-1, so Update never selects it, and it draws nothing.
            finish.entries = std::move(area.entries);
            finish.name = area.name;
            // A moved-from vector has no promised content, so it is emptied explicitly.
            area.entries.clear();
        }
        areas.push_back(std::move(area));
    }

    // Models are appended in the order of `names`, which keeps the indices stored in the entries
    // valid.
    for (std::string const& name : names) {
        stModelData model;
        model.name = name;
        model.background = name.find("bkg") != std::string::npos;
        std::string const path = directory + name + ".bin";
        model.object = std::make_unique<clDrawObject>(path.c_str(), false, true, false,
                                                      model.background ? COURSE_ID_2 : COURSE_ID_1);
        if (model.background) {
            for (int i = 0; clDrawMaterial* const material = model.object->getMaterial(i); ++i) {
                material->lit = 0;
            }
        }
        m_models.push_back(std::move(model));
    }
    m_areas = std::move(areas);
    m_finish = std::move(finish);
    return true;
}

bool clMap::GoalReached() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && game->m_finish;
}

// The sky and the animated scenery move on even without models or after the goal. The area and the
// models stay as they were once the goal is reached.
void clMap::Update() {
    m_sky->update();
    m_other->Update();
    if (m_models.empty() || GoalReached()) {
        return;
    }
    if (clLineManager const* const line = clLineManager::getInstance()) {
        clGame const* const game = clGame::getInstance();
        int const entry = game != nullptr ? game->m_own_pcb : 0;
        int const point = line->GetPointData(entry)->m_point;
        for (std::size_t i = 0; i < m_areas.size(); ++i) {
            // The first matching area wins: with 10..20 and 20..30, point 20 selects the former.
            // The test for first >= 0 keeps a point of -1 from matching a place marked -1..-1. If
            // nothing matches, the previous area stays selected.
            if (m_areas[i].first <= point && point <= m_areas[i].last && m_areas[i].first >= 0) {
                m_area = static_cast<int32_t>(i);
                break;
            }
        }
    }
    for (stModelData& model : m_models) {
        model.object->update();
    }
}

void clMap::Draw(std::function<void()> const& handOver) {
    DrawChosen(m_area, handOver);
}

void clMap::DrawArea(int area) {
    if (area < 0 || area >= GetAreaIndexMax() - 1) {
        return;
    }
    DrawChosen(area, {});
}

void clMap::DrawChosen(int area, std::function<void()> const& handOver) {
    clDrawManager& manager = *clDrawManager::getInstance();
    // Lives until the function returns, so changes made by the scenery's draw are undone as well.
    clDrawStateKeeper const keep(manager);
    if (!m_models.empty() && area >= 0 && area < GetAreaIndexMax()) {
        // The goal overrides the number, also for DrawArea, but the number must still be in range.
        // Before Update has selected an area it is -1 and only the scenery is drawn.
        DrawSplitMap(GoalReached() ? m_finish : m_areas[static_cast<std::size_t>(area)], handOver);
    }
    m_other->Draw();
}

void clMap::DrawSplitMap(stSplitMap const& area, std::function<void()> const& handOver) {
    clDrawManager& manager = *clDrawManager::getInstance();
    // Read once before the loop, because the loop changes the same state. With fog allowed and
    // entries 1, 0, 1 the third gets fog again; a fresh read there would see the second entry's
    // "off".
    bool const fogAllowed = manager.isFog();
    std::uint32_t const mask = GetMaterialMask();
    bool const featuresAllowed = (mask & FEATURE_BITS) != 0;
    // Called before the second model drawn, so that an area of one model is never split.
    bool handedOver = !handOver;
    bool drawnOne = false;
    for (stDrawData const& entry : area.entries) {
        if (entry.model < 0 || entry.model >= GetModelCount()) {
            continue;
        }
        // Entries with an invalid index do not count: if the first of three is skipped, the call
        // falls between the second and the third.
        if (drawnOne && !handedOver) {
            handOver();
            handedOver = true;
        }
        drawnOne = true;
        stModelData const& model = m_models[static_cast<std::size_t>(entry.model)];
        manager.setShadow(!model.background);
        StoreFog(manager, entry.fog != 0 && fogAllowed);
        // An entry can only narrow what the caller permits: features need both its own flag and at
        // least one feature bit in the mask found on entry. Without them the mask is 0xFFFFE7FF.
        SetMaterialMask(entry.feature != 0 && featuresAllowed ? ALL_BITS : ALL_BITS & ~FEATURE_BITS);
        model.object->draw(true, true, true);
    }
    SetMaterialMask(mask);
}

void clMap::DrawSkydoom() {
    clDrawManager& manager = *clDrawManager::getInstance();
    bool const shadow = manager.isShadow();
    bool const fog = manager.isFog();
    manager.setShadow(false);
    // The far culling distance is raised for this one draw so that the dome is not culled for its
    // size or distance. The call returns the former value, which is put back below.
    float const cullFar = clMMVIEW::active != nullptr ? clMMVIEW::active->setCullFar(1e9f) : 0.0f;
    manager.setFog(false);
    m_sky->draw(true, true, true);
    if (clMMVIEW::active != nullptr) {
        clMMVIEW::active->setCullFar(cullFar);
    }
    manager.setFog(fog);
    manager.setShadow(shadow);
}

char const* clMap::GetAreaName() const {
    if (m_models.empty() || m_area < 0 || m_area >= GetAreaIndexMax()) {
        return "unknwon";
    }
    return m_areas[static_cast<std::size_t>(m_area)].name.c_str();
}

char const* clMap::GetAreaName(int area) const {
    if (m_models.empty() || area < 0 || area >= GetAreaIndexMax()) {
        return "unknown";
    }
    // The text belongs to the map and stays valid as long as the map does, since the areas are not
    // changed after construction.
    return m_areas[static_cast<std::size_t>(area)].name.c_str();
}
