// The lights and traffic lines written beside each course: the light sheets read as the course
// light reads them, the street-light and traffic-line models hold the nodes the game looks up,
// and every spawn point of the traffic lies on the road ahead of the player.
#include "datagen/DataGenerator.h"
#include "draw/clModel.h"
#include "effects/CourseLightGroups.h"
#include "effects/OtherCarWakeData.h"
#include "common/clCSVObject.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"
#include "toolkit/CourseLights.h"
#include "toolkit/CourseRoad.h"
#include "toolkit/TrafficLines.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Upper limit for the straight distance from the player to a spawn point.
constexpr float FAR_CULL = 38000.0f;  // display units

using nsCourseTree::GROUND_FILES;
using nsCourseTree::LINE_FILES;
using nsCourseTree::ReadCourseLine;
using nsCourseTree::ReadWhole;
using nsCourseTree::RunStep;
using nsCourseTree::stPoint;

// The tree's files that these tests read, written once by the ground and display steps.
class CourseDisplayData : public ::testing::Test {
protected:
    // The second step is skipped when the first fails. The outcome is kept in a flag so that SetUp
    // can fail each test with a plain message instead of leaving it to stumble over absent files.
    static void SetUpTestSuite() {
        sm_dir = std::make_unique<TempDir>();
        sm_written = RunStep(sm_dir->path(), "tracks") && RunStep(sm_dir->path(), "tracks_display");
    }
    static void TearDownTestSuite() { sm_dir.reset(); }
    void SetUp() override { ASSERT_TRUE(sm_written) << "the course steps failed"; }

    static std::string path(std::string const& relative) { return sm_dir->file(relative); }

    static inline std::unique_ptr<TempDir> sm_dir;
    static inline bool sm_written = false;
};

// ----------------------------------------------------------------------------------------------
// Light sheets, read by the course light's rules: markers and keys are whole cells, searched from
// the top and from the left; a block's keys and column titles lie between its two markers.

struct stLightBlock {
    // Follows the opening marker alone: a block can be present and still have nothing found, for
    // instance when its end marker is missing.
    bool present = false;
    // True only when the key's row exists and all three of its cells are numbers from first to
    // last character.
    bool found[4] = {};      // Ambient, Diffuse, Specular, Direction
    float values[4][3] = {};
};

char const* const KEYS[4] = {"Ambient", "Diffuse", "Specular", "Direction"};

// Row of the key from row "from" to row "to", both included: the last argument is a count, so rows
// 12 to 15 pass 4. In this class getColumnNo yields a row and getRowNo a column. The guard catches
// the -1 of a failed marker search before it is cast to unsigned.
int RowOf(clCSVObject const& csv, std::string const& key, int from, int to) {
    if (from < 0 || to < from) return -1;
    return csv.getColumnNo(key, 0, static_cast<unsigned>(from), 0, static_cast<unsigned>(to - from + 1));
}

// The value columns: the first "Param1" to "Param3" cells between the rows; -1 when one is missing.
bool ParamColumns(clCSVObject const& csv, int from, int to, int columns[3]) {
    // Each title is looked up in two steps: first the row that holds it, then its column within
    // that one row. On false the later entries of columns are left unwritten, so a caller may use
    // them only after true.
    for (int k = 0; k < 3; ++k) {
        std::string const title = "Param" + std::to_string(k + 1);
        int const row = RowOf(csv, title, from, to);
        columns[k] = row < 0 ? -1 : csv.getRowNo(title, 0, static_cast<unsigned>(row), 0, 1);
        if (columns[k] < 0) return false;
    }
    return true;
}

// With givenColumns the block is read by the titles of the section around it, as light0 and light1
// are; with null it must have titles between its own markers, as map does.
stLightBlock ReadBlock(clCSVObject const& csv, std::string const& name, int const* givenColumns) {
    stLightBlock block;
    int const start = csv.getColumnNo("<<" + name + ">>");
    int const end = csv.getColumnNo("<<end-" + name + ">>");
    block.present = start >= 0;
    // Also covers a missing end marker, since -1 is less than any valid start.
    if (start < 0 || end < start) return block;
    int columns[3] = {-1, -1, -1};
    if (givenColumns != nullptr) {
        // The size is taken from the local array, three ints; the parameter is a pointer and would
        // give the wrong size.
        std::memcpy(columns, givenColumns, sizeof columns);
    } else if (!ParamColumns(csv, start, end, columns)) {
        return block;
    }
    for (int key = 0; key < 4; ++key) {
        int const row = RowOf(csv, KEYS[key], start, end);
        // A missing key leaves its found flag false and its values at zero, and the remaining keys
        // are still read.
        if (row < 0) continue;
        block.found[key] = true;
        for (int c = 0; c < 3; ++c) {
            std::string const& cell = csv.getCell(static_cast<unsigned>(columns[c]), static_cast<unsigned>(row));
            char* after = nullptr;
            block.values[key][c] = std::strtof(cell.c_str(), &after);
            // "0.5x" fails because the parse stops at the x. An empty cell needs its own check, as
            // there the parse stops at once on the terminating zero and would look complete. One
            // bad cell clears the flag for the whole key.
            block.found[key] = block.found[key] && !cell.empty() && *after == '\0';
        }
    }
    return block;
}

struct stLightSheet {
    stLightBlock light0, light1, map;
    bool sunFound = false;
    float sun[3] = {};
};

// Reads three sections that stand apart: player with its two lights, map, and other-param with the
// sun. Whatever is missing keeps its default, so the test sees it as not present or not found.
stLightSheet ReadLightSheet(std::string const& file) {
    clCSVObject csv(file);
    stLightSheet sheet;
    int const player = csv.getColumnNo("<<player>>");
    int const playerEnd = csv.getColumnNo("<<end-player>>");
    int columns[3];
    // The titles are searched between the player markers once and serve both lights. If one is
    // missing, neither light is read and both stay marked as not present.
    if (player >= 0 && ParamColumns(csv, player, playerEnd, columns)) {
        sheet.light0 = ReadBlock(csv, "light0", columns);
        sheet.light1 = ReadBlock(csv, "light1", columns);
    }
    sheet.map = ReadBlock(csv, "map", nullptr);
    int const other = csv.getColumnNo("<<other-param>>");
    int const otherEnd = csv.getColumnNo("<<end-other-param>>");
    // Needs no check of the two markers: RowOf returns -1 when either of them is missing.
    int const sunRow = RowOf(csv, "SunVector", other, otherEnd);
    if (sunRow >= 0 && ParamColumns(csv, other, otherEnd, columns)) {
        sheet.sunFound = true;
        for (int c = 0; c < 3; ++c) {
            sheet.sun[c] = csv.getCellFloat(static_cast<unsigned>(columns[c]), static_cast<unsigned>(sunRow));
        }
    }
    return sheet;
}

// Sum of the three Diffuse values, index 1 in KEYS.
float Brightness(stLightBlock const& block) {
    return block.values[1][0] + block.values[1][1] + block.values[1][2];
}

// The first loop checks each sheet by itself and keeps it; the second compares them by index,
// where 0 to 2 are the day courses and 3 is New York.
TEST_F(CourseDisplayData, LightSheetsGiveEveryLightAndAHighSunByDay) {
    std::vector<stLightSheet> sheets;
    for (char const* file : nsCourseLight::CSV_FILES) {
        SCOPED_TRACE(file);
        stLightSheet const sheet = ReadLightSheet(path(file));
        for (stLightBlock const* block : {&sheet.light0, &sheet.light1, &sheet.map}) {
            EXPECT_TRUE(block->present);
            for (int key = 0; key < 4; ++key) {
                EXPECT_TRUE(block->found[key]) << KEYS[key];
            }
        }
        ASSERT_TRUE(sheet.sunFound);
        float const length = std::sqrt(sheet.sun[0] * sheet.sun[0] + sheet.sun[1] * sheet.sun[1] +
                                       sheet.sun[2] * sheet.sun[2]);
        // Rules out a zero vector, by whose length the second loop would divide.
        ASSERT_GT(length, 0.0f);
        sheets.push_back(sheet);
    }
    for (int day = 0; day < 3; ++day) {
        float const length = std::hypot(sheets[day].sun[0], sheets[day].sun[1], sheets[day].sun[2]);
        // The vertical part of the unit vector is the sine of the sun's height, so 0.8 asks for
        // more than about 53 degrees above the horizon.
        EXPECT_GT(sheets[day].sun[1] / length, 0.8f) << nsCourseLight::CSV_FILES[day] << ": the sun stands high";
        // If a day course's Diffuse values add up to 2.4, those of New York must stay below 1.2.
        EXPECT_LT(Brightness(sheets[3].map), Brightness(sheets[day].map) * 0.5f) << "New York is lit at night";
    }
}

// ----------------------------------------------------------------------------------------------
// Models: group nodes found by the part of their name after its last '.', as the game looks
// them up, with their children in model space (the groups stand at the origin).

struct stNamedGroup {
    MDLNode node;
    bool found = false;
};

// The first match in the order of the named nodes wins. "a.b.lamp" and a plain "lamp" both match
// "lamp", and a node without a name is treated as having an empty one.
stNamedGroup FindGroup(MDLRoot const& root, std::string const& name) {
    for (int32_t i = 0; i < root.namedNodeCount(); ++i) {
        stMDLNamedNode const entry = root.namedNode(i);
        std::string const full = entry.name != nullptr ? entry.name : "";
        if (full.substr(full.rfind('.') == std::string::npos ? 0 : full.rfind('.') + 1) == name) {
            return {entry.node, true};
        }
    }
    return {};
}

// Exact comparison works here because 0 and 1 have exact float values. Only with such a group can
// the translations of its children be taken as model space without applying a transform.
bool AtOrigin(MDLNode const& node) {
    clVector3f const t = node.translation();
    clVector3f const r = node.rotation();
    clVector3f const s = node.scale();
    return t.x == 0.0f && t.y == 0.0f && t.z == 0.0f && r.x == 0.0f && r.y == 0.0f && r.z == 0.0f &&
           s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

// Leaves out the height, so a lamp high above its course point still counts as near.
float Horizontal(stPoint const& a, clVector3f const& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(CourseDisplayData, StreetLightGroupsHoldLampsBesideTheRoadOfTheirRange) {
    for (int course : {0, 3}) {
        nsCourseLight::stPointLightData const& data = nsCourseLight::POINT_LIGHT_DATA[course];
        SCOPED_TRACE(data.model);
        clModel const model(path(data.model).c_str());
        ASSERT_TRUE(model.getRoot());
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[course])));
        std::string const ground = ReadWhole(path(GROUND_FILES[course]));
        ASSERT_FALSE(line.empty());
        int const count = static_cast<int>(line.size());
        for (int g = 0; g < data.groupCount; ++g) {
            stPointNodeGroup const& group = data.groups[g];
            SCOPED_TRACE(group.name);
            stNamedGroup const found = FindGroup(model.getRoot(), group.name);
            ASSERT_TRUE(found.found);
            EXPECT_TRUE(AtOrigin(found.node));
            // A group without children would skip the loop below and pass unchecked.
            ASSERT_GE(found.node.childCount(), 1u);
            // A range may run over the end of the line and on from its start. With 100 points,
            // first 98 and last 1 give 100 - 98 + 1 = 3, and the steps 0 to 3 visit points 98, 99,
            // 0 and 1.
            int const span = group.first <= group.last ? group.last - group.first : count - group.first + group.last;
            for (uint32_t c = 0; c < found.node.childCount(); ++c) {
                clVector3f const lamp = found.node.child(c).translation();
                float nearest = 1e30f;
                for (int k = 0; k <= span; ++k) {
                    std::size_t const point = static_cast<std::size_t>((group.first + k) % count);
                    nearest = std::min(nearest, Horizontal(line[point], lamp));
                }
                float height = 0.0f;
                // The height is not used; what counts is that no ground is found under the lamp.
                EXPECT_FALSE(nsToolkit::GroundHeightAt(ground, lamp.x, lamp.z, &height))
                    << "lamp " << c << " stands beside the road, not on it";
                EXPECT_LT(nearest, 400.0f) << "lamp " << c << " stands by a point of its range";
            }
        }
    }
}

// Checks the table's place inside its section first, then each row's values, and last that the
// rows' point ranges join up over the whole course line.
TEST_F(CourseDisplayData, ObjectLightingFilesHoldTheirRowsOverTheCourse) {
    for (int course : {0, 3}) {
        char const* file = nsCourseLight::BREAK_OBJECT_LIGHTING_FILES[course];
        SCOPED_TRACE(file);
        int const rows = nsCourseLight::OBJECT_LIGHT_SETTING_ROWS[course];
        int const points = static_cast<int>(ReadCourseLine(ReadWhole(path(LINE_FILES[course]))).size());
        clCSVObject const csv(path(file));
        int const start = csv.getColumnNo("<<break_obj_lighting>>");
        int const end = csv.getColumnNo("<<end_break_obj_lighting>>");
        ASSERT_GE(start, 0);
        ASSERT_GT(end, start);
        // The label of row 0 fixes where the table begins, and the title below fixes its first
        // value column; all cells are then addressed by offset from these two.
        int const first = csv.getColumnNo("0_target_num");
        int const column = csv.getRowNo("R_target_buf");
        ASSERT_GT(first, start);
        ASSERT_GE(column, 0);
        // first + rows is the row after the last one, so it may equal the row of the end marker
        // but not pass it.
        ASSERT_LE(first + rows, end) << "every row inside the section";
        int expectedFirst = 0;
        for (int i = 0; i < rows; ++i) {
            unsigned const row = static_cast<unsigned>(first + i);
            // Sixteen numbers and the two ends of a point range, the last at column + 17. The stop
            // is fatal because the cells are read by index right after.
            ASSERT_GE(csv.getRow(row).size(), static_cast<std::size_t>(column + 18)) << "row " << i;
            for (int v = 0; v < 16; ++v) {
                std::string const& cell = csv.getCell(static_cast<unsigned>(column + v), row);
                char* after = nullptr;
                float const value = std::strtof(cell.c_str(), &after);
                // The finite check is needed because strtof also accepts "nan" and "inf" as
                // complete numbers.
                EXPECT_TRUE(!cell.empty() && *after == '\0' && std::isfinite(value)) << "row " << i << " value " << v;
                // The first twelve values are colour parts and must lie from 0 to 1; the last four
                // need only be finite.
                if (v < 12) {
                    EXPECT_GE(value, 0.0f) << "row " << i << " colour " << v;
                    EXPECT_LE(value, 1.0f) << "row " << i << " colour " << v;
                }
            }
            int const from = csv.getCellInt(static_cast<unsigned>(column + 16), row);
            int const to = csv.getCellInt(static_cast<unsigned>(column + 17), row);
            // The ranges must join without gap or overlap: after a row from 0 to 40 the next has
            // to begin at 41.
            EXPECT_EQ(from, expectedFirst) << "row " << i << " follows the one before";
            EXPECT_GE(to, from) << "row " << i;
            expectedFirst = to + 1;
        }
        // expectedFirst is one past the last row's end, so it equals the number of points when
        // that row ends on the last point.
        EXPECT_EQ(expectedFirst, points) << "the rows reach the end of the course line";
    }
}

// ----------------------------------------------------------------------------------------------
// Traffic lines.

struct stLines {
    // One list per line, in the order of OTHER_CAR_LINE_GROUP; a line whose group is absent keeps
    // an empty list.
    std::vector<stPoint> points[OTHER_CAR_LINE_COUNT];
    std::string fault;
};

// The lines as the traffic reads them, and any way in which a group's children differ from
// exactly "a_1" ... "a_n" in order.
stLines ReadLines(MDLRoot const& root) {
    stLines lines;
    // A child reached through its group is matched to its name by node offset, the one thing that
    // the named-node list and the child share here.
    std::map<uint32_t, std::string> names;  // node offset -> name
    for (int32_t i = 0; i < root.namedNodeCount(); ++i) {
        names[root.namedNode(i).node.offset()] = root.namedNode(i).name;
    }
    for (int l = 0; l < OTHER_CAR_LINE_COUNT; ++l) {
        stNamedGroup const group = FindGroup(root, OTHER_CAR_LINE_GROUP[l]);
        // No fault is noted, because a course need not have all the lines; the table of least
        // counts in the test below says which ones it must have.
        if (!group.found) continue;
        if (!AtOrigin(group.node)) lines.fault += std::string(OTHER_CAR_LINE_GROUP[l]) + " is moved; ";
        for (uint32_t c = 0; c < group.node.childCount(); ++c) {
            MDLNode const child = group.node.child(c);
            // Names count from 1 and indices from 0, so "a_1" is points[0]. A child without a name
            // looks up as an empty string and is reported as a fault.
            std::string const expected = OTHER_CAR_LINE_PREFIX[l] + std::to_string(c + 1);
            if (names[child.offset()] != expected) {
                lines.fault += "child " + std::to_string(c) + " of " + OTHER_CAR_LINE_GROUP[l] + " is '" +
                               names[child.offset()] + "'; ";
            }
            clVector3f const t = child.translation();
            lines.points[l].push_back({t.x, t.y, t.z});
        }
    }
    return lines;
}

// Reads all the courses first, then checks the counts, the spacing of neighbours and the start
// positions against the same lists.
TEST_F(CourseDisplayData, TrafficLinesHaveTheirPointsInOrder) {
    struct stCount {
        int course;
        int line;
        int atLeast;
    };
    stCount const counts[] = {
        {0, 0, 206}, {0, 1, 206}, {0, 2, 206}, {0, 3, 206}, {0, 4, 206}, {0, 5, 206}, {1, 0, 33},
        {2, 0, 92},  {2, 1, 92},  {2, 2, 92},  {2, 3, 92},  {2, 4, 92},  {2, 5, 92},  {3, 0, 100},
        {3, 1, 100}, {3, 2, 100}, {3, 3, 100}, {3, 4, 67},  {3, 5, 67},
    };
    std::vector<stLines> all;
    for (int course = 0; course < OTHER_CAR_COURSE_COUNT; ++course) {
        clModel const model(path(OTHER_CAR_LINE_MODEL[course]).c_str());
        ASSERT_TRUE(model.getRoot()) << OTHER_CAR_LINE_MODEL[course];
        all.push_back(ReadLines(model.getRoot()));
        EXPECT_EQ(all.back().fault, "") << OTHER_CAR_LINE_MODEL[course];
    }
    for (stCount const& c : counts) {
        EXPECT_GE(all[c.course].points[c.line].size(), static_cast<std::size_t>(c.atLeast))
            << OTHER_CAR_LINE_MODEL[c.course] << " line " << OTHER_CAR_LINE_GROUP[c.line];
    }
    for (int course = 0; course < OTHER_CAR_COURSE_COUNT; ++course) {
        for (int l = 0; l < OTHER_CAR_LINE_COUNT; ++l) {
            std::vector<stPoint> const& points = all[course].points[l];
            for (std::size_t i = 1; i < points.size(); ++i) {
                // Two neighbours that differ in height alone would give no horizontal direction
                // from one to the next.
                EXPECT_FALSE(points[i].x == points[i - 1].x && points[i].z == points[i - 1].z)
                    << OTHER_CAR_LINE_MODEL[course] << " " << OTHER_CAR_LINE_GROUP[l] << " points " << i << ", "
                    << i + 1 << " share x and z";
            }
        }
    }
    for (int k = 0; k < OTHER_CAR_INITIAL_COUNT; ++k) {
        // The start positions belong to course 3. A negative position turns into a huge number in
        // the cast and so fails as well.
        EXPECT_LT(static_cast<std::size_t>(car_pos[k]), all[3].points[line_pos[k]].size()) << "initial car " << k;
    }
}

// The course point nearest to p horizontally, as a fraction of the line's points.
double ProjectOnLine(std::vector<stPoint> const& line, stPoint const& p) {
    // Tries each segment and keeps the nearest. A result of 12.5 means halfway between points 12
    // and 13. The line is closed: the last segment leads back to point 0, so the result can reach
    // n itself.
    double best = 1e30;
    double at = 0.0;
    std::size_t const n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        stPoint const& a = line[i];
        stPoint const& b = line[(i + 1) % n];
        double const ex = b.x - a.x, ez = b.z - a.z;
        double const lengthSquared = ex * ex + ez * ez;
        // For a segment from (0, 0) to (10, 0) and p at (4, 3), t is 40 / 100 = 0.4 and the
        // distance 3. A segment of no length takes t = 0 to avoid dividing by zero, and the clamp
        // below keeps the foot between the two ends.
        double t = lengthSquared > 0.0 ? ((p.x - a.x) * ex + (p.z - a.z) * ez) / lengthSquared : 0.0;
        t = std::fmin(1.0, std::fmax(0.0, t));
        double const d = std::hypot(a.x + ex * t - p.x, a.z + ez * t - p.z);
        if (d < best) {
            best = d;
            at = static_cast<double>(i) + t;
        }
    }
    return at;
}

// Walks the player over every course point, asks the game's own functions for the spawn point and
// its candidate lines, and checks each resulting position against the course line and the ground.
TEST_F(CourseDisplayData, EverySpawnPointLiesAheadOfThePlayerOnTheRoad) {
    for (int course = 0; course < OTHER_CAR_COURSE_COUNT; ++course) {
        SCOPED_TRACE(OTHER_CAR_LINE_MODEL[course]);
        clModel const model(path(OTHER_CAR_LINE_MODEL[course]).c_str());
        ASSERT_TRUE(model.getRoot());
        stLines const lines = ReadLines(model.getRoot());
        std::vector<stPoint> const line = ReadCourseLine(ReadWhole(path(LINE_FILES[course])));
        std::string const ground = ReadWhole(path(GROUND_FILES[course]));
        ASSERT_FALSE(line.empty());
        int const count = static_cast<int>(line.size());
        int checked = 0;
        for (int player = 0; player < count; ++player) {
            int32_t const spawn = GetWakePoint(course, player);
            // A negative value means that nothing spawns from this course point.
            if (spawn < 0) continue;
            stOtherCarLines const candidates = GetCandidateLines(course, player);
            for (int l = candidates.first; l < candidates.first + candidates.count; ++l) {
                std::vector<stPoint> const& points = lines.points[l];
                // Fatal, since the point is read by this index just below.
                ASSERT_LT(static_cast<std::size_t>(spawn), points.size())
                    << "line " << OTHER_CAR_LINE_GROUP[l] << " has no point " << spawn;
                stPoint const& p = points[static_cast<std::size_t>(spawn)];
                stPoint const& at = line[static_cast<std::size_t>(player)];
                // Counted in course points, wrapped over the start of the line: with 400 points, a
                // player at 390 and a spawn at 5.5 it is 15.5. A spawn three points behind gives
                // 397, more than half the line, and is caught as lying behind.
                double const ahead = std::fmod(ProjectOnLine(line, p) - player + count, count);
                // Straight distance in space, unlike the count above, because the near and far
                // limits are about how far away the car is seen.
                float const distance = std::sqrt((p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) +
                                                 (p.z - at.z) * (p.z - at.z));
                float height = 0.0f;
                bool const onGround = nsToolkit::GroundHeightAt(ground, p.x, p.z, &height);
                std::string const where = std::string("player at ") + std::to_string(player) + ", line " +
                                          OTHER_CAR_LINE_GROUP[l] + " point " + std::to_string(spawn);
                EXPECT_GT(ahead, 0.0) << where;
                EXPECT_LT(ahead, count / 2.0) << where << " lies behind";
                EXPECT_GE(distance, 100.0f) << where;
                EXPECT_LE(distance, FAR_CULL) << where;
                // Must hold before the next check, which relies on the height that the ground
                // search wrote.
                ASSERT_TRUE(onGround) << where << " is off the road";
                EXPECT_NEAR(height, p.y, 0.1f) << where;
                ++checked;
            }
        }
        // Fails when every course point was skipped, which would otherwise look like a pass.
        EXPECT_GT(checked, 0);
    }
}

// Runs only the display step in an empty directory and compares with the suite's tree, so it also
// shows that this step's files do not depend on the ground step having run beside it.
TEST_F(CourseDisplayData, TwoRunsWriteTheSameBytes) {
    TempDir again;
    ASSERT_TRUE(RunStep(again.path(), "tracks_display"));
    namespace fs = boost::filesystem;
    int files = 0;
    for (fs::recursive_directory_iterator it(fs::path(again.path()) / "data"), end; it != end; ++it) {
        if (!fs::is_regular_file(it->path())) continue;
        // Cuts off the directory and the separator after it, leaving a path such as "data/..."
        // that can be looked up in the suite's own tree.
        std::string const relative = it->path().string().substr(again.path().size() + 1);
        EXPECT_EQ(ReadWhole(it->path().string()), ReadWhole(path(relative))) << relative;
        ++files;
    }
    // The exact count keeps an empty or partly written tree from passing, as the loop checks only
    // files that exist.
    EXPECT_EQ(files, 4 + 2 + 2 + 4);  // light sheets, street lights, object lighting, traffic lines
}

std::string CourseSourceText(char const* stem) {
    return ReadWhole(nsToolkit::CourseSourceDir() + "/" + stem + ".course");
}

// A city's course built from its source with one line of the source replaced.
bool EditedRoad(char const* stem, std::string const& line, std::string const& with, nsToolkit::clCourseRoad* road,
                std::string* error) {
    std::string text = CourseSourceText(stem);
    std::size_t const at = text.find(line);
    // Without this check a changed source file would leave the course unedited, and the tests
    // would run on the normal road.
    if (at == std::string::npos) {
        *error = "no '" + line + "' in " + stem;
        return false;
    }
    text.replace(at, line.size(), with);
    nsToolkit::stCourseSource source;
    nsToolkit::stCourse course;
    // Building starts only after a successful parse, so error holds the message of the first step
    // that failed.
    if (!nsToolkit::ParseCourseSource(text, &source, error) || !nsToolkit::BuildCourse(source, &course, error)) {
        return false;
    }
    road->Build(course);
    return true;
}

TEST(CourseDisplayPlacement, AStreetLightGroupBeyondTheCourseLineIsRefused) {
    nsToolkit::clCourseRoad road;
    std::string error;
    ASSERT_TRUE(road.Load(4, &error)) << error;
    // The limits in the cases are derived from the loaded road, so they hold whatever its length.
    int const count = road.linePointCount();
    struct stCase {
        int first, last;
        bool placed;
        std::size_t lamps;
    } const cases[] = {
        {0, 0, true, 1}, {3, 7, true, 5}, {count - 2, 1, true, 4}, {0, count, false, 0}, {-1, 4, false, 0},
    };
    for (stCase const& c : cases) {
        stPointNodeGroup const group{"T1_R01G01B01", {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, c.first, c.last};
        std::vector<nsToolkit::stRoadPoint> lamps;
        // Keeps a message from an earlier case from satisfying the check on this one.
        error.clear();
        EXPECT_EQ(nsToolkit::StreetLampPositions(road, group, 0, &lamps, &error), c.placed) << c.first << "-" << c.last;
        if (c.placed) {
            EXPECT_EQ(lamps.size(), c.lamps) << c.first << "-" << c.last;
        } else {
            // The refusal must name the group, so that whoever edits the table can find the entry.
            EXPECT_NE(error.find("T1_R01G01B01"), std::string::npos) << error;
        }
    }
}

// With New York's course line points 5 m apart, its last spawn row (point 20 from course point
// 210 to the end of the line) would put traffic farther ahead than it can be seen.
TEST(CourseDisplayPlacement, SpawnRowsThatCannotBeMetStopTheLayout) {
    nsToolkit::clCourseRoad road;
    std::string error;
    // Closer points make the same row reach a different place: a fixed course point number lies a
    // quarter as far along the road at 5 as at 20, while the line has about four times as many
    // points to its end.
    ASSERT_TRUE(EditedRoad("newyork", "line_step 20", "line_step 5", &road, &error)) << error;
    std::vector<std::vector<nsToolkit::stRoadPoint>> lines;
    EXPECT_FALSE(nsToolkit::LayTrafficLines(road, 3, &lines, &error));
    // Only the fixed parts of the message are compared, as the distance and the course point in it
    // depend on the shape of the road.
    EXPECT_NE(error.find("newyork: traffic point 20 would lie "), std::string::npos) << error;
    EXPECT_NE(error.find(" m ahead of course point "), std::string::npos) << error;
}

// Chicago's spawn rows run to course point 352: with its course line's points 80 m apart the line
// ends before them.
TEST(CourseDisplayPlacement, SpawnRowsPastTheCourseLineStopTheLayout) {
    nsToolkit::clCourseRoad road;
    std::string error;
    ASSERT_TRUE(EditedRoad("chicago", "line_step 50", "line_step 80", &road, &error)) << error;
    // Makes sure that the edit has the effect the test needs: with 352 points or fewer the last
    // index is at most 351, so point 352 does not exist.
    ASSERT_LE(road.linePointCount(), 352);
    std::vector<std::vector<nsToolkit::stRoadPoint>> lines;
    EXPECT_FALSE(nsToolkit::LayTrafficLines(road, 0, &lines, &error));
    EXPECT_NE(error.find("chicago: the spawn row of course point "), std::string::npos) << error;
    // The message must give the edited road's own count, which is why the number is taken from
    // road and not written out.
    EXPECT_NE(error.find(" lies past the course line's " + std::to_string(road.linePointCount()) + " points"),
              std::string::npos)
        << error;
}

}  // namespace
