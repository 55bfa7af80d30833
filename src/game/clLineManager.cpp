/*
 * Loads the centre line of one course and follows the race entries along it. File bytes come from
 * a start-up cache shared by every instance, or from disk when the cache row is empty; they are
 * decoded into points, and a CSV table then adds attribute bits. After that, EntryPoint registers
 * an entry, SetPos feeds its position, and Update turns positions into nearest points, laps and a
 * leader. Each windowed search starts from the point found before, so the tracking carries state
 * from frame to frame.
 */
#include "game/clLineManager.h"

#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "game/LineFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct stLineFile {
    char const* line;
    char const* attributes;
};

// Row = course - 1.
stLineFile const LINE_FILE[clLineManager::COURSE_COUNT] = {
    {"data/line/line_chicago.bin", "data/csv/map/line/line_chicago.csv"},
    {"data/line/line_london.bin", "data/csv/map/line/line_london.csv"},
    {"data/line/line_sanfrancisco.bin", "data/csv/map/line/line_sanfrancisco.csv"},
    {"data/line/line_new_rork.bin", "data/csv/map/line/line_newyork.csv"},
};

// The start-up cache: each row the whole line file as read, empty when it did not open.
std::vector<uint8_t> l_line_data[clLineManager::COURSE_COUNT];

// Starting bound of the nearest-point search. Only a distance below it can win, so when no point
// qualifies SearchPoint returns its start index.
constexpr float FAR_BOUND = 1.0e13f;

bool ValidCourse(int course) {
    return course >= 1 && course <= clLineManager::COURSE_COUNT;
}

bool ReadWhole(char const* path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The remainder takes the sign of the dividend in C++, so a negative index needs the extra step:
// with 100 points, -2 gives -2 and then 98. count must be positive.
int Wrap(int index, int count) {
    int const r = index % count;
    return r < 0 ? r + count : r;
}

// Sets `bit` on the points of every range of one section of the attribute table. The section is
// the rows from its "<<name>>" row to its "<<end-name>>" row; the row after the opening one holds
// the "Start" and "End" titles. A section without both markers and both titles changes nothing,
// and so does a range row without both numbers or outside the line.
void ApplySection(clCSVObject const& table, char const* name, uint8_t bit,
                  std::vector<clLineManager::stLinePoint>* points) {
    // The number returned here is used as a row and the one from getRowNo below as a column,
    // whatever the method names suggest.
    int const open = table.getColumnNo(std::string("<<") + name + ">>");
    if (open < 0) return;
    int const close = table.getColumnNo(std::string("<<end-") + name + ">>", 0, static_cast<unsigned>(open));
    if (close < 0) return;
    // Counts both marker rows: markers at rows 10 and 15 give 6.
    unsigned const rows = static_cast<unsigned>(close - open + 1);
    int const startColumn = table.getRowNo("Start", 0, static_cast<unsigned>(open), 0, rows);
    int const endColumn = table.getRowNo("End", 0, static_cast<unsigned>(open), 0, rows);
    if (startColumn < 0 || endColumn < 0) return;
    int const count = static_cast<int>(points->size());
    // Skips the marker and the title row. With markers at 10 and 15, rows 12 to 14 are read.
    for (int row = open + 2; row < close; ++row) {
        auto const r = static_cast<unsigned>(row);
        if (table.getCell(static_cast<unsigned>(startColumn), r).empty() ||
            table.getCell(static_cast<unsigned>(endColumn), r).empty()) {
            continue;
        }
        int const s = table.getCellInt(static_cast<unsigned>(startColumn), r);
        int const e = table.getCellInt(static_cast<unsigned>(endColumn), r);
        // Both ends are inclusive, so e may be at most count - 1. A range that reaches past the
        // line is dropped whole, not clipped: with 100 points, 95 to 100 marks nothing.
        if (e >= count || s < 0 || s > e) continue;
        // OR keeps the bits an earlier section or an overlapping range has set.
        for (int i = s; i <= e; ++i) (*points)[static_cast<std::size_t>(i)].m_attribute |= bit;
    }
}

}  // namespace

void clLineManager::Initialize() {
    for (int row = 0; row < COURSE_COUNT; ++row) {
        l_line_data[row].clear();
        // A failed read must leave the row empty, because LoadPoints takes an empty row as the
        // sign to try the disk.
        if (!ReadWhole(LINE_FILE[row].line, &l_line_data[row])) l_line_data[row].clear();
    }
}

char const* clLineManager::LineFilePath(int course) {
    return ValidCourse(course) ? LINE_FILE[course - 1].line : nullptr;
}

char const* clLineManager::AttributeTablePath(int course) {
    return ValidCourse(course) ? LINE_FILE[course - 1].attributes : nullptr;
}

// Writes to disk only. The cached row keeps its old bytes until Initialize runs again, and
// LoadPoints prefers that row. A null points is accepted with a count of 0.
bool clLineManager::SaveLines(enGameCourseId course, stVector3 const* points, unsigned count, bool loop) {
    if (!ValidCourse(course) || (points == nullptr && count > 0)) return false;
    nsLineFile::stContent content;
    content.loop = loop;
    for (unsigned i = 0; i < count; ++i) content.points.emplace_back(points[i].x, points[i].y, points[i].z);
    std::string const bytes = nsLineFile::Encode(content);
    std::ofstream out(LINE_FILE[course - 1].line, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check that follows also sees errors that appear only
    // then. A file that did not open has its fail state set already.
    out.close();
    return !out.fail();
}

clLineManager::clLineManager(enGameCourseId course) {
    sm_instance = this;
    for (stPoint& entry : m_entries) entry = stPoint();
    // ApplyAttributes indexes the file table without checking the course, so it may run only after
    // LoadPoints has accepted it.
    if (LoadPoints(course) && !m_points.empty()) ApplyAttributes(course);
}

clLineManager::~clLineManager() = default;

bool clLineManager::LoadPoints(int course) {
    if (!ValidCourse(course)) return false;
    // Declared outside the branch because bytes may point to it until decoding is done.
    std::vector<uint8_t> fromDisk;
    std::vector<uint8_t> const* bytes = &l_line_data[course - 1];
    if (bytes->empty()) {
        if (!ReadWhole(LINE_FILE[course - 1].line, &fromDisk)) return false;
        bytes = &fromDisk;
    }
    nsLineFile::stContent content;
    std::string error;
    if (!nsLineFile::Decode(bytes->data(), bytes->size(), &content, &error)) {
        std::printf("[LINE]%s: %s; no course line\n", LINE_FILE[course - 1].line, error.c_str());
        return false;
    }
    // Members change only after a successful decode, so a failure leaves the line empty and not
    // looped.
    m_loop = content.loop;
    m_points.resize(content.points.size());
    for (std::size_t i = 0; i < m_points.size(); ++i) m_points[i].m_pos = content.points[i];
    return true;
}

void clLineManager::ApplyAttributes(int course) {
    char const* const path = LINE_FILE[course - 1].attributes;
    clCSVObjectManager const* const cache = clCSVObjectManager::getInstance();
    // Owns the table when no CSV cache exists and keeps it alive until both sections are applied.
    // A table from the cache is not deleted here.
    std::unique_ptr<clCSVObject> own;
    clCSVObject const* table = nullptr;
    if (cache != nullptr) {
        table = cache->LoadObject(path);
    } else {
        own = std::make_unique<clCSVObject>(path);
        table = own.get();
    }
    if (table == nullptr || !table->isOpen()) return;
    ApplySection(*table, "tonnel", ATTRIBUTE_TUNNEL, &m_points);
    ApplySection(*table, "bright-building", ATTRIBUTE_BRIGHT_BUILDING, &m_points);
}

// A second registration is refused, which keeps a running entry's laps from being reset. The
// stored position is not touched, so SetPos should come before the next Update.
bool clLineManager::EntryPoint(int entry, bool full_search) {
    if (entry < 0 || entry >= ENTRY_COUNT || m_entries[entry].m_registered) return false;
    stPoint& e = m_entries[entry];
    e.m_registered = true;
    e.m_full_search = full_search;
    e.m_half_lap = false;
    e.m_first = true;
    e.m_point = 0;
    e.m_lap = 1;
    return true;
}

void clLineManager::SetPos(int entry, clVector3f const& pos) {
    if (entry < 0 || entry >= ENTRY_COUNT || !m_entries[entry].m_registered) return;
    m_entries[entry].m_pos[0] = pos.x;
    m_entries[entry].m_pos[1] = pos.y;
    m_entries[entry].m_pos[2] = pos.z;
}

void clLineManager::Update() {
    for (stPoint& entry : m_entries) {
        if (entry.m_registered) UpdateEntry(entry);
    }
    UpdateTop();
}

// Finds the nearest point first, then compares it with the previous one to judge the lap.
void clLineManager::UpdateEntry(stPoint& entry) {
    int const count = GetPointCount();
    int const old = entry.m_point;
    clVector3f const pos(entry.m_pos[0], entry.m_pos[1], entry.m_pos[2]);
    int now = 0;
    if (count > 0) {
        // The window runs from old - 3 to old + 2 and wraps: from point 0 of 100 it covers 97, 98,
        // 99, 0, 1 and 2. An entry that can move further between updates needs the full search.
        now = entry.m_full_search ? SearchPointAll(pos) : SearchPoint(pos, old, SEARCH_BACK, SEARCH_FORWARD);
    }
    entry.m_point = now;
    // The first update only places the entry. The point 0 set at registration is no real earlier
    // position, so comparing with it could set the half-lap flag wrongly.
    if (entry.m_first) {
        entry.m_first = false;
        return;
    }
    int const half = count / 2;
    if (old < half && now >= half) entry.m_half_lap = true;
    // With 100 points, going from 49 to 50 sets the flag, and going from 98 to 1 then counts the
    // lap, since 98 >= 95 and 1 < 5. Clearing the flag makes the next lap need another move from
    // the first half to the second.
    if (entry.m_half_lap && old >= count - LAP_WINDOW && now < LAP_WINDOW) {
        entry.m_lap += 1;
        entry.m_half_lap = false;
    }
}

void clLineManager::UpdateTop() {
    // Laps outweigh points as long as indices stay below LAP_PROGRESS: lap 2 at point 10 gives
    // 200010 and beats lap 1 at point 900 with 100900. Widening before the multiplication avoids
    // 32-bit overflow.
    auto progress = [](stPoint const& e) { return static_cast<int64_t>(e.m_lap) * LAP_PROGRESS + e.m_point; };
    m_top = -1;
    int64_t best = -1;
    if (m_entries[0].m_registered && progress(m_entries[0]) >= 0) {
        m_top = 0;
        best = progress(m_entries[0]);
    }
    for (int i = 1; i < ENTRY_COUNT; ++i) {
        // The strict comparison gives a tie to the lower entry number.
        if (m_entries[i].m_registered && progress(m_entries[i]) > best) {
            m_top = i;
            best = progress(m_entries[i]);
        }
    }
}

// Moves only the points; laps, flags and the leader stay as they were until the next Update, whose
// windowed searches then start from the new points.
void clLineManager::ResearchAll() {
    for (stPoint& entry : m_entries) {
        if (entry.m_registered) {
            entry.m_point = SearchPointAll(clVector3f(entry.m_pos[0], entry.m_pos[1], entry.m_pos[2]));
        }
    }
}

// The index is not checked here; SearchPoint passes only wrapped ones.
float clLineManager::Distance(clVector3f const& pos, int index) const {
    clVector3f const& p = m_points[static_cast<std::size_t>(index)].m_pos;
    float const dx = pos.x - p.x;
    float const dy = pos.y - p.y;
    float const dz = pos.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int clLineManager::SearchPointAll(clVector3f const& pos) const {
    return SearchPoint(pos, 0, 0, GetPointCount());
}

int clLineManager::SearchPoint(clVector3f const& pos, int start, int back, int forward) const {
    int const count = GetPointCount();
    if (count <= 0) return 0;
    if (start < 0 || start >= count) start = 0;
    if (back + forward <= 0) return start;
    int best = start;
    float bound = FAR_BOUND;
    for (int k = 0; k < back + forward; ++k) {
        int const index = Wrap(start - back + k, count);
        float const d = Distance(pos, index);
        // On equal distances the point visited first stays, which is the one furthest back in the
        // window.
        if (d < bound) {
            bound = d;
            best = index;
        }
    }
    return best;
}

clVector3f const& clLineManager::GetPos(int index) const {
    // Static, so the returned reference stays valid after the call.
    static clVector3f const zero;
    return index >= 0 && index < GetPointCount() ? m_points[static_cast<std::size_t>(index)].m_pos : zero;
}

int clLineManager::GetAttribute(int index) const {
    return index >= 0 && index < GetPointCount() ? m_points[static_cast<std::size_t>(index)].m_attribute : 0;
}

clLineManager::stPoint const* clLineManager::EmptyRecord() {
    // Handed out for entries outside the table; reset on every such call so that nothing a
    // caller may have cast away sticks.
    static stPoint empty;
    empty = stPoint();
    // A fresh record has m_first true and m_point -1; both are overwritten to give the zeros and
    // false flags promised to callers.
    empty.m_first = false;
    empty.m_point = 0;
    return &empty;
}

// Points into the live table, so the contents change with later updates.
clLineManager::stPoint const* clLineManager::GetPointData(int entry) const {
    return entry >= 0 && entry < ENTRY_COUNT ? &m_entries[entry] : EmptyRecord();
}

clLineManager::stPoint const* clLineManager::GetTopPointData() const {
    return m_top >= 0 && m_top < ENTRY_COUNT ? &m_entries[m_top] : EmptyRecord();
}

// Replaces the whole record, registration flag included. The leader is not worked out again until
// Update.
void clLineManager::setPointData(int entry, stPoint const& data) {
    if (entry >= 0 && entry < ENTRY_COUNT) m_entries[entry] = data;
}
