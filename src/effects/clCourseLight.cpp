/*
 * Feeds the light control's three light sets for a course: the player's, the map's and the
 * breakable objects'. Reset loads them from the course's sheets and builds the lamp positions from
 * a model; Update then blends the player's second light towards the lamps nearest to the player's
 * own car, and the Setup methods apply one set before drawing. The control and its current set are
 * shared by the whole program, so methods that merely read or edit a set restore the current one
 * through clSetScope. The unblended player values are kept in m_dir0 and m_default1, from which
 * each frame's light is derived anew and which Save writes.
 */
#include "effects/clCourseLight.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int SET_PLAYER = 0;
constexpr int SET_MAP = 1;
constexpr int SET_OBJECT = 2;
constexpr float RATE_STEP = 0.05f;   // per frame
constexpr float BLEND_STEP = 0.05f;  // per frame
constexpr float NEAR_SQ = 10000.0f;  // within 100 units the point light is in full force
constexpr float FADE_SQ = 360000.0f;

// Puts back the current set on leaving, when it was a valid one.
class clSetScope {
public:
    // The set in force is read by the initializer list, before the body switches to the new one.
    explicit clSetScope(clLightControl& control, int set) : m_control(control), m_saved(control.getCurrentSet()) {
        control.setCurrentSet(set);
    }
    ~clSetScope() {
        if (m_saved >= 0 && m_saved < clLightControl::SET_COUNT) {
            m_control.setCurrentSet(m_saved);
        }
    }
    clSetScope(clSetScope const&) = delete;
    clSetScope& operator=(clSetScope const&) = delete;

private:
    clLightControl& m_control;
    int m_saved;
};

// Needs an existing control; the constructor of clCourseLight makes one when there is none.
clLightControl& Control() {
    return *clLightControl::getInstance();
}

struct stBlock {
    int start = -1;
    int end = -1;
    int col[3] = {-1, -1, -1};
};

// Counts both marker rows: start 4 and end 9 give 6. A missing end marker gives 0, which makes the
// key and title lookups fail.
int BlockRowCount(stBlock const& block) {
    if (block.start < 0 || block.end < block.start) {
        return 0;
    }
    return block.end - block.start + 1;
}

// The row of a key inside the block; -1 outside it, and always -1 without the end marker.
int FindKeyRow(clCSVObject const& csv, char const* key, stBlock const& block) {
    int const rows = BlockRowCount(block);
    return rows == 0 ? -1 : csv.getColumnNo(key, 0, static_cast<unsigned>(block.start), 0, static_cast<unsigned>(rows));
}

int FindKeyColumn(clCSVObject const& csv, char const* key, stBlock const& block) {
    int const rows = BlockRowCount(block);
    return rows == 0 ? -1 : csv.getRowNo(key, 0, static_cast<unsigned>(block.start), 0, static_cast<unsigned>(rows));
}

// The rows of block `name` and its value columns (given, or the "Param" titles when any is -1);
// start -1 when the start marker is missing.
stBlock FindBlock(clCSVObject const& csv, char const* name, int col0, int col1, int col2) {
    stBlock block;
    char marker[160];
    std::snprintf(marker, sizeof marker, "<<%s>>", name);
    // Markers are searched for in the whole sheet, not inside an enclosing block, so a block name
    // has to be unique in its file.
    block.start = csv.getColumnNo(marker);
    if (block.start < 0) {
        return block;
    }
    std::snprintf(marker, sizeof marker, "<<end-%s>>", name);
    block.end = csv.getColumnNo(marker);
    int const given[3] = {col0, col1, col2};
    // One missing column makes all three be searched for, now inside this block. That lets light0
    // and light1 use the titles of the player block around them, or their own if those are
    // incomplete.
    bool const search = col0 < 0 || col1 < 0 || col2 < 0;
    for (int i = 0; i < 3; ++i) {
        char title[24];  // room for any int, so the compiler sees no truncation
        std::snprintf(title, sizeof title, "Param%d", i + 1);
        block.col[i] = search ? FindKeyColumn(csv, title, block) : given[i];
    }
    return block;
}

// The row number is an index into LIGHT_KEYS, so both orders must match. "Direction" ends up in
// position, which holds a direction for these lights.
float* Field(clLight& light, int row) {
    switch (row) {
    case 0: return light.ambient;
    case 1: return light.diffuse;
    case 2: return light.specular;
    default: return light.position;
    }
}

constexpr char const* LIGHT_KEYS[4] = {"Ambient", "Diffuse", "Specular", "Direction"};

bool ColumnsFound(stBlock const& block) {
    return block.col[0] >= 0 && block.col[1] >= 0 && block.col[2] >= 0;
}

float Length(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

clLight DefaultLight() {
    return clLight();
}

void CopyToLight(float const* from, float* to) {
    for (int i = 0; i < 4; ++i) {
        to[i] = from[i];
    }
}

}  // namespace

// True says only that the start marker was found. Keys or columns that are missing leave their
// part of the light as the caller set it, so the caller should pass in a light with sensible
// values. Only three components are read; the fourth of each field is never touched.
bool LoadCSVLightData(clLight* light, clCSVObject const& csv, char const* name, int /*unused0*/, int /*unused1*/,
                      int col0, int col1, int col2) {
    if (light == nullptr || name == nullptr) {
        return false;
    }
    stBlock const block = FindBlock(csv, name, col0, col1, col2);
    if (block.start < 0) {
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        int const row = FindKeyRow(csv, LIGHT_KEYS[k], block);
        if (row < 0) {
            continue;
        }
        float* const out = Field(*light, k);
        for (int c = 0; c < 3; ++c) {
            if (block.col[c] >= 0) {
                out[c] = csv.getCellFloat(static_cast<unsigned>(block.col[c]), static_cast<unsigned>(row));
            }
        }
    }
    return true;
}

void SaveCSVLightData(clCSVObject* csv, clLight const& light, char const* name, int /*unused0*/, int /*unused1*/,
                      int col0, int col1, int col2) {
    if (csv == nullptr || name == nullptr) {
        return;
    }
    stBlock const block = FindBlock(*csv, name, col0, col1, col2);
    // Loading can skip a single missing column, but here all three must exist because they are
    // passed to setCell without a further check.
    if (block.start < 0 || !ColumnsFound(block)) {
        return;
    }
    // Field hands out a writable pointer, so it needs a light that is not const.
    clLight copy = light;
    for (int k = 0; k < 4; ++k) {
        int const row = FindKeyRow(*csv, LIGHT_KEYS[k], block);
        if (row < 0) {
            continue;
        }
        float const* const values = Field(copy, k);
        for (int c = 0; c < 3; ++c) {
            char text[64];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(values[c]));
            csv->setCell(text, static_cast<unsigned>(block.col[c]), static_cast<unsigned>(row));
        }
    }
}

clPointLightData::clPointLightData(std::vector<stAreaData> areas) : m_areas(std::move(areas)) {}

clPointLightData::clPointLightData(char const* modelPath, stPointNodeGroup const* groups, int groupCount) {
    m_model = std::make_unique<clDrawObject>(modelPath, false, true, false, COURSE_ID_NONE);
    for (int g = 0; g < groupCount; ++g) {
        stPointNodeGroup const& group = groups[g];
        stAreaData area;
        CopyToLight(group.diffuse, area.diffuse);
        CopyToLight(group.ambient, area.ambient);
        CopyToLight(group.specular, area.specular);
        area.first = group.first;
        area.last = group.last;
        // The lamps are the children of the group's node, each placed at the translation of its
        // model matrix. A group whose node is missing still gets an area, with no positions, so
        // area numbers stay equal to group numbers.
        if (clDrawNode const* const node = m_model->getNamedNode2(group.name)) {
            for (int c = 0; c < node->getChildCount(); ++c) {
                clMatrix44f matrix;
                node->getChild(c)->getModelMatrix(&matrix);
                area.positions.emplace_back(matrix[12], matrix[13], matrix[14]);
            }
        }
        m_areas.push_back(std::move(area));
    }
}

clPointLightData::~clPointLightData() = default;

// The race scene creates the light control; a course light made without one (the boot sequence's
// demo objects, tools) makes its own and deletes it again.
clCourseLight::clCourseLight() {
    if (clLightControl::getInstance() == nullptr) {
        // The pointer is not kept: from here on the control is reached through getInstance, and
        // m_ownsControl tells the destructor to destroy it.
        new clLightControl();
        m_ownsControl = true;
    }
}

// Delegates first, because Reset needs the control that the default constructor provides.
clCourseLight::clCourseLight(int course) : clCourseLight() {
    Reset(course);
}

clCourseLight::~clCourseLight() {
    clLightControl* const control = clLightControl::getInstance();
    // The control may already have been destroyed by its owner, and then there is nothing left to
    // switch off.
    if (control == nullptr) {
        return;
    }
    if (clRenderState* const renderState = clRenderState::getInstance()) {
        renderState->SetLighting(false);
    }
    control->setCurrentSet(0);
    // Every light of every set is disabled, even in a control that this object did not make, so
    // nothing of this course stays lit.
    for (int set = 0; set < clLightControl::SET_COUNT; ++set) {
        control->setLighting(set, false);
        for (int i = 0; i < clLightControl::LIGHTS_PER_SET; ++i) {
            control->setEnable(set, i, false);
        }
    }
    if (m_ownsControl) {
        clLightControl::destroyInstance();
    }
}

// Course 0 has no sheets and no lamps: the player and map sets keep what they hold, and only the
// object set is rebuilt. Numbers outside 0 to 4 are clamped, so 7 loads course 4.
void clCourseLight::Reset(int course) {
    m_course = std::clamp(course, 0, 4);
    clLightControl& control = Control();
    int const index = m_course - 1;
    if (index < 0 || index >= nsCourseLight::COURSE_COUNT) {
        m_point.reset();
    } else {
        clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
        clCSVObject const* const csv = cache != nullptr ? cache->LoadObject(nsCourseLight::CSV_FILES[index]) : nullptr;
        if (csv != nullptr && csv->isOpen()) {
            control.setCurrentSet(SET_PLAYER);
            stBlock const player = FindBlock(*csv, "player", -1, -1, -1);
            if (player.start >= 0) {
                char const* const names[2] = {"light0", "light1"};
                for (int i = 0; i < 2; ++i) {
                    // Starting from a default light keeps values of the previous course from
                    // showing through where the sheet lacks a key.
                    clLight light = DefaultLight();
                    LoadCSVLightData(&light, *csv, names[i], player.start, player.end, player.col[0], player.col[1],
                                     player.col[2]);
                    control.setLight(SET_PLAYER, i, light);
                    control.setEnable(SET_PLAYER, i, true);
                }
                clLight const& light0 = control.getLight(SET_PLAYER, 0);
                // The direction is kept apart because SetupPlayerLight overwrites the control's
                // copy with one turned by the camera.
                m_dir0 = clVector3f(light0.position[0], light0.position[1], light0.position[2]);
            }
            // Taken even without a player block, in which case it is whatever the control already
            // held. Update fades from and to this light.
            m_default1 = control.getLight(SET_PLAYER, 1);
            control.setLighting(SET_PLAYER, true);

            control.setCurrentSet(SET_MAP);
            clLight map = DefaultLight();
            LoadCSVLightData(&map, *csv, "map", -1, -1, -1, -1, -1);
            control.setLight(SET_MAP, 0, map);
            control.setEnable(SET_MAP, 0, true);
            control.setLighting(SET_MAP, true);

            stBlock const other = FindBlock(*csv, "other-param", -1, -1, -1);
            int const row = FindKeyRow(*csv, "SunVector", other);
            if (row >= 0 && ColumnsFound(other)) {
                m_sun = clVector3f(csv->getCellFloat(static_cast<unsigned>(other.col[0]), static_cast<unsigned>(row)),
                                   csv->getCellFloat(static_cast<unsigned>(other.col[1]), static_cast<unsigned>(row)),
                                   csv->getCellFloat(static_cast<unsigned>(other.col[2]), static_cast<unsigned>(row)));
            }
        }
        nsCourseLight::stPointLightData const& data = nsCourseLight::POINT_LIGHT_DATA[index];
        if (data.model != nullptr && data.groups != nullptr && data.groupCount > 0) {
            m_point = std::make_unique<clPointLightData>(data.model, data.groups, data.groupCount);
        } else {
            m_point.reset();
        }
        // Brings the sun vector to length 1, so (0, 3, 4) becomes (0, 0.6, 0.8). A zero vector is
        // left alone to avoid dividing by zero.
        float const length = Length(m_sun.x, m_sun.y, m_sun.z);
        if (length != 0.0f) {
            m_sun = clVector3f(m_sun.x / length, m_sun.y / length, m_sun.z / length);
        }
    }

    control.setCurrentSet(SET_MAP);
    // Objects start with the map's light until SetObjectLight puts in a row of its own, so this
    // copy has to come after the map set is loaded.
    control.setLight(SET_OBJECT, 0, control.getLight(SET_MAP, 0));
    control.setEnable(SET_OBJECT, 0, true);
    control.setLighting(SET_OBJECT, true);
    control.setCurrentSet(SET_OBJECT);

    LoadObjectRows();
}

int clCourseLight::GetObjectLightRowCount() const {
    return static_cast<int>(m_rows.size());
}

void clCourseLight::LoadObjectRows() {
    m_rows.clear();
    int const index = m_course - 1;
    if (index < 0 || index >= nsCourseLight::COURSE_COUNT || nsCourseLight::OBJECT_LIGHT_SETTING_ROWS[index] <= 0) {
        return;
    }
    // The row count comes from the table, not from the sheet. The rows exist with default values
    // even when the sheet or its markers cannot be found.
    m_rows.assign(static_cast<std::size_t>(nsCourseLight::OBJECT_LIGHT_SETTING_ROWS[index]), stObjectLightRow());
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    if (cache == nullptr) {
        return;
    }
    clCSVObject const* const csv = cache->LoadObject(nsCourseLight::BREAK_OBJECT_LIGHTING_FILES[index]);
    if (!csv->isOpen()) {
        return;
    }
    stBlock section;
    section.start = csv->getColumnNo("<<break_obj_lighting>>");
    section.end = csv->getColumnNo("<<end_break_obj_lighting>>");
    if (section.start < 0) {
        return;
    }
    // Only the first row is found by its key; the others are taken as the rows directly below it,
    // without looking at their keys.
    int const first = FindKeyRow(*csv, "0_target_num", section);
    int const column = FindKeyColumn(*csv, "R_target_buf", section);
    if (first < 0 || column < 0) {
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        unsigned const row = static_cast<unsigned>(first) + static_cast<unsigned>(i);
        stObjectLightRow& out = m_rows[i];
        for (int v = 0; v < 16; ++v) {
            // Sixteen floats and then the two ends of the point range stand side by side. With the
            // first value in column 2, the floats fill columns 2 to 17 and the range is in 18 and
            // 19.
            out.value[v] = csv->getCellFloat(static_cast<unsigned>(column + v), row);
        }
        out.first = csv->getCellInt(static_cast<unsigned>(column + 16), row);
        out.last = csv->getCellInt(static_cast<unsigned>(column + 17), row);
    }
}

// Flattens a lamp into 15 floats so that Blend can mix them in one loop: 0 to 2 position, 3 to 6
// diffuse, 7 to 10 ambient, 11 to 14 specular. An id holds the area in its upper bits and the lamp
// in the lower 16, so area 2, lamp 5 is 131077. A negative id stands for no lamp and gives the
// default light.
clCourseLight::stSample clCourseLight::SampleOf(int id) const {
    stSample sample;
    if (id < 0) {
        float* v = sample.value;
        for (int i = 0; i < 3; ++i) {
            v[i] = m_default1.position[i];
        }
        for (int i = 0; i < 4; ++i) {
            v[3 + i] = m_default1.diffuse[i];
            v[7 + i] = m_default1.ambient[i];
            v[11 + i] = m_default1.specular[i];
        }
        return sample;
    }
    clPointLightData::stAreaData const& area = m_point->GetArea(id >> 16);
    clVector3f const& p = area.positions.at(static_cast<std::size_t>(id & 0xffff));
    float* v = sample.value;
    v[0] = p.x;
    v[1] = p.y;
    v[2] = p.z;
    for (int i = 0; i < 4; ++i) {
        v[3 + i] = area.diffuse[i];
        v[7 + i] = area.ambient[i];
        v[11 + i] = area.specular[i];
    }
    return sample;
}

// Moves one record from its settled lamp to a newly chosen one, by BLEND_STEP a call, so a full
// change takes about 20 calls. Choosing a third lamp on the way restarts from the present mixture
// at half the progress: a factor of 0.6 becomes 0.3 and, with this call's step, 0.35. Going back
// to the settled lamp ends the blend at once.
void clCourseLight::Blend(stBlend& record, int id, stSample const& sample) {
    float b = 1.0f;
    if (id == record.current) {
        record.factor = 1.0f;
        // Needed when the choice returns to the last target: that blend begins at 0 without taking
        // a new start, and must find the settled lamp here.
        record.from = sample;
    } else {
        b = record.factor >= 1.0f ? 0.0f : record.factor;
        if (id != record.target) {
            b /= 2.0f;
            record.from = record.now;
        }
        b += BLEND_STEP;
        if (b >= 1.0f) {
            record.current = id;
            b = 1.0f;
        }
        record.factor = b;
        record.target = id;
    }
    if (b >= 1.0f) {
        record.now = sample;
        return;
    }
    for (int i = 0; i < 15; ++i) {
        record.now.value[i] = sample.value[i] * b + record.from.value[i] * (1.0f - b);
    }
}

namespace {

// Without a known point every area qualifies. The two ends may come in either order, and a
// negative end is open: 40 and -1 admit all points up to 40, two negative ends admit every point.
bool AreaCandidate(clPointLightData::stAreaData const& area, int point) {
    if (point < 0) {
        return true;
    }
    int const low = std::min(area.first, area.last);
    int const high = std::max(area.first, area.last);
    bool const lowOpen = low < 0;
    bool const highOpen = high < 0;
    return (lowOpen || low <= point) && (highOpen || point <= high);
}

// Takes a squared distance. Beyond the near limit the force falls linearly in the square: 190000,
// about 436 units, gives 0.5, and from 370000, about 608 units, it is 0.
float Factor(float d) {
    return d <= NEAR_SQ ? 1.0f : 1.0f - std::min((d - NEAR_SQ) / FADE_SQ, 1.0f);
}

}  // namespace

void clCourseLight::Update() {
    clLineManager const* const line = clLineManager::getInstance();
    if (line == nullptr || m_point == nullptr) {
        return;
    }
    clGame const* const game = clGame::getInstance();
    clLineManager::stPoint const* const own = line->GetPointData(game != nullptr ? game->m_own_pcb : 0);
    int const point = own->m_point;
    float const px = own->m_pos[0];
    float const py = own->m_pos[1];
    float const pz = own->m_pos[2];
    clLightControl& control = Control();
    clSetScope const scope(control, SET_PLAYER);

    int id1 = -1;
    int id2 = -1;
    float best1 = 1e14f;
    float best2 = 1e14f;
    for (int a = 0; a < m_point->GetAreaCount(); ++a) {
        clPointLightData::stAreaData const& area = m_point->GetArea(a);
        if (!AreaCandidate(area, point)) {
            continue;
        }
        // The id has 16 bits for the lamp number, so lamps past 65535 of an area cannot be named
        // and are not searched.
        for (std::size_t n = 0; n < area.positions.size() && n <= 0xffff; ++n) {
            clVector3f const& q = area.positions[n];
            float const d = Length(q.x - px, q.y - py, q.z - pz);
            int const id = (a << 16) | static_cast<int>(n);
            if (d < best1) {
                // The former nearest lamp moves down to second place, so one pass finds both. On
                // equal distances the earlier lamp stays in front.
                best2 = best1;
                id2 = id1;
                best1 = d;
                id1 = id;
            } else if (d < best2) {
                best2 = d;
                id2 = id;
            }
        }
    }

    // Starts from the present light because only the first three components of each field are
    // computed below; the fourth ones are carried over.
    clLight light = control.getLight(SET_PLAYER, 1);
    // With no candidate the default light returns at once, without fading.
    if (id1 < 0) {
        m_rate = 0.0f;
        control.setLight(SET_PLAYER, 1, m_default1);
        return;
    }
    stSample const s1 = SampleOf(id1);
    stSample const s2 = SampleOf(id2);
    // The lamps were chosen by distance in space, but their force and weights use the squared
    // horizontal distance, so a lamp's height does not weaken it.
    float const d1 = (s1.value[0] - px) * (s1.value[0] - px) + (s1.value[2] - pz) * (s1.value[2] - pz);
    // Without a second lamp only the nearest one counts.
    float const d2 = id2 < 0 ? 0.0f
                             : (s2.value[0] - px) * (s2.value[0] - px) + (s2.value[2] - pz) * (s2.value[2] - pz);
    float const f1 = Factor(d1);
    float const f2 = id2 < 0 ? 0.0f : Factor(d2);
    float const target = std::min(f1 + f2, 1.0f);
    float rate = m_rate;
    // The overall force follows its target by at most RATE_STEP a frame, which hides jumps when
    // the car crosses into or out of a lamp's reach.
    if (target > rate) {
        rate = std::min(rate + RATE_STEP, target);
    } else {
        rate = std::max(rate - RATE_STEP, target);
    }

    Blend(m_blend[0], id1, s1);
    // Without a second lamp this record blends towards the default light; f2 is 0 then and keeps
    // it out of the mixture below.
    Blend(m_blend[1], id2, s2);

    stSample c = m_blend[0].now;
    // Both lamps at the same horizontal spot as the car: the nearest alone lights it.
    if (f2 > 0.0f && d2 > 0.0f) {
        // The weights come to d2 / (d1 + d2) and d1 / (d1 + d2), so the nearer lamp counts more:
        // squared distances of 100 and 300 give 0.75 and 0.25.
        float const w = d1 / d2;
        for (int i = 0; i < 15; ++i) {
            c.value[i] = c.value[i] / (1.0f + w) + m_blend[1].now.value[i] * w / (1.0f + w);
        }
    }
    // Turns the mixed lamp position into a unit direction from the car, since the light's position
    // field holds a direction.
    float dx = c.value[0] - px;
    float dy = c.value[1] - py;
    float dz = c.value[2] - pz;
    float const length = Length(dx, dy, dz);
    if (length != 0.0f) {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    float const s = 1.0f - rate;
    float const* const diffuse = c.value + 3;
    float const* const ambient = c.value + 7;
    float const* const specular = c.value + 11;
    for (int i = 0; i < 3; ++i) {
        // Each lamp colour is scaled by its own fourth component and then mixed with the default:
        // at rate 0.25 the result is a quarter lamp and three quarters default light.
        light.ambient[i] = ambient[i] * ambient[3] * rate + m_default1.ambient[i] * s;
        light.diffuse[i] = diffuse[i] * diffuse[3] * rate + m_default1.diffuse[i] * s;
        light.specular[i] = specular[i] * specular[3] * rate + m_default1.specular[i] * s;
    }
    light.position[0] = m_default1.position[0] * s + dx * rate;
    light.position[1] = m_default1.position[1] * s + dy * rate;
    light.position[2] = m_default1.position[2] * s + dz * rate;
    control.setEnable(SET_PLAYER, 1, true);
    m_rate = rate;
    control.setLight(SET_PLAYER, 1, light);
}

void clCourseLight::SetupPlayerLight() const {
    clLightControl& control = Control();
    control.setCurrentSet(SET_PLAYER);
    clMatrix44f inverse;
    if (clMatrixStack const* const stack = clMatrixStack::getInstance()) {
        // The rows of the inverted view matrix are the camera's axes in the world, so this has to
        // run after the view of the frame has been set.
        inverse = stack->GetMatrix(MATRIX_VIEW).inverse();
    }
    float axis[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            axis[r][c] = inverse[r * 4 + c];
        }
        float const length = Length(axis[r][0], axis[r][1], axis[r][2]);
        if (length != 0.0f) {
            for (float& v : axis[r]) {
                v /= length;
            }
        }
    }
    clLight light = control.getLight(SET_PLAYER, 0);
    for (int i = 0; i < 3; ++i) {
        // Reads m_dir0 as a direction in camera space with 1 added to z, so a stored zero vector
        // lights along the camera's z axis. Starting from m_dir0 and not from the control's light
        // keeps repeated calls from adding up.
        light.position[i] = axis[0][i] * m_dir0.x + axis[1][i] * m_dir0.y + axis[2][i] * (m_dir0.z + 1.0f);
    }
    control.setLight(SET_PLAYER, 0, light);
    clDrawManager::applyLightSet(SET_PLAYER);
}

void clCourseLight::SetupMapLight() const {
    // Like the other two Setup methods, this leaves its set as the current one on return.
    Control().setCurrentSet(SET_MAP);
    clDrawManager::applyLightSet(SET_MAP);
}

void clCourseLight::SetupObjectLight() const {
    Control().setCurrentSet(SET_OBJECT);
    clDrawManager::applyLightSet(SET_OBJECT);
}

clLight clCourseLight::GetSetLight(int set, int i) {
    if (i < 0 || i >= clLightControl::LIGHTS_PER_SET) {
        return DefaultLight();
    }
    clLightControl& control = Control();
    clSetScope const scope(control, set);
    return control.getLight(set, i);
}

void clCourseLight::SetEnable(int set, int i, bool on) {
    if (i < 0 || i >= clLightControl::LIGHTS_PER_SET) {
        return;
    }
    clLightControl& control = Control();
    clSetScope const scope(control, set);
    control.setEnable(set, i, on);
}

void clCourseLight::SetPlayerLight(int i, clLight const& light) {
    if (i < 0 || i >= clLightControl::LIGHTS_PER_SET) {
        return;
    }
    clLightControl& control = Control();
    clSetScope const scope(control, SET_PLAYER);
    control.setLight(SET_PLAYER, i, light);
    // The kept copies have to follow the edit; otherwise the next SetupPlayerLight or Update would
    // rebuild the light from the old values, and Save would write those.
    if (i == 0) {
        m_dir0 = clVector3f(light.position[0], light.position[1], light.position[2]);
    } else if (i == 1) {
        m_default1 = light;
    }
}

void clCourseLight::SetMapLight(int i, clLight const& light) {
    if (i < 0 || i >= clLightControl::LIGHTS_PER_SET) {
        return;
    }
    clLightControl& control = Control();
    clSetScope const scope(control, SET_MAP);
    control.setLight(SET_MAP, i, light);
}

void clCourseLight::SetObjectLight(int light, int row) const {
    if (row < 0 || row >= GetObjectLightRowCount() || light < 0 || light >= clLightControl::LIGHTS_PER_SET) {
        return;
    }
    stObjectLightRow const& values = m_rows[static_cast<std::size_t>(row)];
    clLight out;
    // Here the four floats of each field are all copied, so a row also sets the fourth components
    // that the course sheet leaves alone.
    CopyToLight(values.value, out.ambient);
    CopyToLight(values.value + 4, out.diffuse);
    CopyToLight(values.value + 8, out.specular);
    CopyToLight(values.value + 12, out.position);
    clLightControl& control = Control();
    clSetScope const scope(control, SET_OBJECT);
    control.setLight(SET_OBJECT, light, out);
}

int clCourseLight::GetSerchIndex(float x, float y, float z) const {
    clLineManager const* const line = clLineManager::getInstance();
    if (m_rows.empty() || line == nullptr || line->GetPointCount() == 0) {
        return -1;
    }
    int const point = line->SearchPointAll(clVector3f(x, y, z));
    // Both ends of a range belong to it, and where ranges overlap the first row wins.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].first <= point && point <= m_rows[i].last) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void clCourseLight::Save() const {
    int const index = m_course - 1;
    if (index < 0 || index >= nsCourseLight::COURSE_COUNT) {
        return;
    }
    char const* const path = nsCourseLight::CSV_FILES[index];
    clCSVObject csv(path);
    if (!csv.isOpen()) {
        return;
    }
    clLightControl& control = Control();
    clSetScope const scope(control, SET_PLAYER);
    stBlock const player = FindBlock(csv, "player", -1, -1, -1);
    if (player.start >= 0) {
        clLight light0 = control.getLight(SET_PLAYER, 0);
        // The control's light 0 holds the camera-turned direction and its light 1 the lamp
        // mixture, so the kept originals are written in their place.
        light0.position[0] = m_dir0.x;
        light0.position[1] = m_dir0.y;
        light0.position[2] = m_dir0.z;
        SaveCSVLightData(&csv, light0, "light0", player.start, player.end, player.col[0], player.col[1], player.col[2]);
        SaveCSVLightData(&csv, m_default1, "light1", player.start, player.end, player.col[0], player.col[1],
                         player.col[2]);
    }
    // The scope above still restores the set that was current on entry, whatever is selected in
    // between.
    control.setCurrentSet(SET_MAP);
    SaveCSVLightData(&csv, control.getLight(SET_MAP, 0), "map", -1, -1, -1, -1, -1);
    csv.dumpFile(path);
}
