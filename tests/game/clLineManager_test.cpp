// The course line on a fixture of 200 points round a circle (written with SaveLines into a
// directory of its own): loading from the start-up cache or the file, the attribute sections, the
// tracking of entries with their laps, the leader and the searches.
#include "game/clLineManager.h"

#include "fuzz/LineWalk.h"
#include "support/CorpusReplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Saves a 200-point line for London in a temporary working directory, then loads it again through
// the manager singleton as often as a test needs. What a new manager sees is fixed when it is
// constructed, from the cache that Initialize filled or from the files, so points and tables have
// to be written before Make is called. Tracking tests register an entry with EntryPoint and then
// alternate SetPos and Update, reading the result back as a point index, a lap and a leader. The
// singleton and the cache outlive a single test, so TearDown resets both.
constexpr int POINTS = 200;
constexpr float RADIUS = 1000.0f;  // display units: 31 units between neighbours

// Point i lies at angle 2*pi*i/count, so point 0 is (1000, 0, 0) and index distance matches
// distance round the circle. The height repeats 0, 0.25, 0.5, 0.75, values a float holds exactly,
// so a y that was lost or swapped would show up in the load test.
std::vector<clLineManager::stVector3> Circle(int count) {
    std::vector<clLineManager::stVector3> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double const a = 2.0 * M_PI * i / count;
        points[static_cast<std::size_t>(i)] = {static_cast<float>(RADIUS * std::cos(a)), 0.25f * static_cast<float>(i % 4),
                                               static_cast<float>(RADIUS * std::sin(a))};
    }
    return points;
}

class LineManager : public ::testing::Test {
protected:
    // The directories have to exist before SaveLines and WriteTable run, since both write to paths
    // below the working directory, which m_here has already moved into m_dir.
    void SetUp() override {
        fs::create_directories(m_dir.file("data/line"));
        fs::create_directories(m_dir.file("data/csv/map/line"));
        m_points = Circle(POINTS);
        ASSERT_TRUE(clLineManager::SaveLines(enGameCourseId_London, m_points.data(), POINTS, true));
        // The rows cover the ways a range can fail: reversed, past the last point 199, starting
        // below 0, and blank. Only "10,12" is usable in the first section. The second section puts
        // End before Start and adds a Note column, so its columns can only be found through their
        // titles.
        WriteTable("<<tonnel>>\nStart,End\n10,12\n8,5\n195,200\n-1,3\n,\n<<end-tonnel>>\n"
                   "<<bright-building>>\nNote,End,Start\n,0,0\n,199,199\n<<end-bright-building>>\n");
    }
    // The data is removed before Initialize, so the cache is refilled from an empty tree. In the
    // opposite order the next test would be served this test's London line instead of its own
    // file.
    void TearDown() override {
        clLineManager::destroyInstance();
        fs::remove_all("data");
        clLineManager::Initialize();  // an empty cache for the next test
    }
    static void WriteTable(std::string const& text) {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before a later Make reads it. Opening truncates, so a second call replaces the table.
        std::ofstream(clLineManager::AttributeTablePath(enGameCourseId_London)) << text;
    }
    // The constructor registers the new object as the singleton, which is why the result of new is
    // not kept. Each call destroys the previous manager, so a reference from an earlier Make must
    // not be used afterwards.
    static clLineManager& Make(enGameCourseId course = enGameCourseId_London) {
        clLineManager::destroyInstance();
        new clLineManager(course);
        return *clLineManager::getInstance();
    }
    // Wraps any index onto the circle: -2 becomes (-2 + 200) % 200 = 198. The 3 units of height
    // are small against the 31 between neighbours, so the nearest point is still the one asked
    // for.
    clVector3f At(int point) const {
        auto const& p = m_points[static_cast<std::size_t>((point % POINTS + POINTS) % POINTS)];
        return clVector3f(p.x, p.y + 3.0f, p.z);  // a car stands a little above its point
    }
    // Moves an entry through the points, one line update at each.
    void Drive(clLineManager& line, int entry, std::vector<int> const& path) {
        for (int point : path) {
            line.SetPos(entry, At(point));
            line.Update();
        }
    }

    TempDir m_dir;
    // Needs m_dir to be constructed first, so it has to stay declared after it; being the later
    // member, it is also destroyed before the directory object.
    ScopedWorkingDirectory m_here{m_dir.path()};
    std::vector<clLineManager::stVector3> m_points;
};

TEST_F(LineManager, SavedPointsAndLoopFlagLoadBack) {
    for (bool loop : {true, false}) {
        // The second pass overwrites the file without calling Initialize, so the changed loop flag
        // can only come from a fresh read of the file.
        ASSERT_TRUE(clLineManager::SaveLines(enGameCourseId_London, m_points.data(), POINTS, loop));
        clLineManager const& line = Make();
        ASSERT_EQ(line.GetPointCount(), POINTS);
        EXPECT_EQ(line.IsLoop(), loop);
        for (int i = 0; i < POINTS; ++i) {
            EXPECT_EQ(line.GetPos(i).x, m_points[i].x) << i;
            EXPECT_EQ(line.GetPos(i).y, m_points[i].y) << i;
            EXPECT_EQ(line.GetPos(i).z, m_points[i].z) << i;
        }
    }
    EXPECT_FALSE(clLineManager::SaveLines(static_cast<enGameCourseId>(5), m_points.data(), POINTS, true));
    EXPECT_FALSE(clLineManager::SaveLines(enGameCourseId_None, m_points.data(), POINTS, true));
}

// The first Initialize reads the London file while it exists, and the line then survives the
// file's removal. The second one replaces the cached content rather than adding to it.
TEST_F(LineManager, TheStartUpCacheServesFilesRemovedAfterwards) {
    clLineManager::Initialize();
    fs::remove(clLineManager::LineFilePath(enGameCourseId_London));
    EXPECT_EQ(Make().GetPointCount(), POINTS);
    clLineManager::Initialize();
    EXPECT_EQ(Make().GetPointCount(), 0) << "read afresh, the cache holds nothing for a missing file";
}

TEST_F(LineManager, AFileOfTheWrongSizeGivesAnEmptyLine) {
    std::string const path = clLineManager::LineFilePath(enGameCourseId_London);
    // A point takes 12 bytes, three floats, so this cuts off the last 100 points and leaves the
    // stored count disagreeing with the size.
    fs::resize_file(path, fs::file_size(path) - 12 * 100);  // the count still says 200
    // The uncached pass has to come first: Initialize in the second pass fills the cache, and
    // later managers could then be served from it.
    for (bool cached : {false, true}) {
        if (cached) clLineManager::Initialize();
        clLineManager& line = Make();
        EXPECT_EQ(line.GetPointCount(), 0) << cached;
        EXPECT_EQ(line.GetAttribute(10), 0) << cached;
        // A loaded point 0 would have x = 1000, so zero shows that no part of the shortened file
        // was kept.
        EXPECT_EQ(line.GetPos(0).x, 0.0f) << cached;
        EXPECT_EQ(line.SearchPointAll(At(50)), 0) << cached;
        ASSERT_TRUE(line.EntryPoint(0, false));
        Drive(line, 0, {50, 60});
        // Point 0 and lap 1 are the values given at registration; updates on an empty line leave
        // them alone.
        EXPECT_EQ(line.GetPointData(0)->m_point, 0) << cached;
        EXPECT_EQ(line.GetPointData(0)->m_lap, 1) << cached;
    }
}

TEST_F(LineManager, CoursesWithoutAFileOrOutsideOneToFourHaveNoPoints) {
    // Chicago is a valid course, but SetUp saves only London, so this is the case of a missing
    // file; the next three ids lie outside one to four.
    EXPECT_EQ(Make(enGameCourseId_Chicago).GetPointCount(), 0);
    EXPECT_EQ(Make(enGameCourseId_None).GetPointCount(), 0);
    EXPECT_EQ(Make(static_cast<enGameCourseId>(9)).GetPointCount(), 0);
    EXPECT_EQ(Make(static_cast<enGameCourseId>(-2)).GetPointCount(), 0);
}

TEST_F(LineManager, AttributeRangesMarkTheirPointsInclusively) {
    clLineManager const& line = Make();
    struct Case {
        int point;
        int bits;
    };
    // The bits are compared for equality, so point 0 also shows that the blank row "," is not read
    // as 0,0: that would add the tunnel bit to the bright-building one. Point 195 shows that a
    // range past the end is dropped whole instead of being cut at 199.
    Case const cases[] = {
        {9, 0},    {10, clLineManager::ATTRIBUTE_TUNNEL}, {11, clLineManager::ATTRIBUTE_TUNNEL},
        {12, clLineManager::ATTRIBUTE_TUNNEL}, {13, 0},   {5, 0},   {6, 0},   {8, 0},  // "8,5" marks nothing
        {195, 0},  {199, clLineManager::ATTRIBUTE_BRIGHT_BUILDING},              // "195,200" is past the end
        {1, 0},    {3, 0},                                                       // "-1,3" starts before the line
        {0, clLineManager::ATTRIBUTE_BRIGHT_BUILDING},                           // titles found in any order
        {-1, 0},   {200, 0},  {100000, 0},                                       // outside the line
    };
    for (Case const& c : cases) EXPECT_EQ(line.GetAttribute(c.point), c.bits) << c.point;
}

TEST_F(LineManager, SectionsWithoutTheirMarkersOrTitlesChangeNothing) {
    struct Case {
        char const* table;
    };
    // In order: no opening marker, no closing marker, no Start title, the markers in the wrong
    // order, and an empty table. The row "10,12" would mark three points if its section were
    // accepted.
    Case const cases[] = {
        {"Start,End\n10,12\n<<end-tonnel>>\n"},
        {"<<tonnel>>\nStart,End\n10,12\n"},
        {"<<tonnel>>\nFirst,End\n10,12\n<<end-tonnel>>\n"},
        {"<<end-tonnel>>\n<<tonnel>>\nStart,End\n10,12\n"},
        {""},
    };
    for (Case const& c : cases) {
        WriteTable(c.table);
        clLineManager const& line = Make();
        for (int i = 0; i < POINTS; ++i) ASSERT_EQ(line.GetAttribute(i), 0) << c.table << " point " << i;
        fs::remove(clLineManager::AttributeTablePath(enGameCourseId_London));
    }
}

TEST_F(LineManager, RegistrationTakesEachEntryOnce) {
    clLineManager& line = Make();
    EXPECT_TRUE(line.EntryPoint(3, true));
    EXPECT_FALSE(line.EntryPoint(3, false));
    EXPECT_TRUE(line.GetPointData(3)->m_full_search) << "the first registration stays";
    // Entries run from 0 to 10, so 11 and -1 are the nearest numbers on either side of the range.
    EXPECT_FALSE(line.EntryPoint(11, false));
    EXPECT_FALSE(line.EntryPoint(-1, false));
    clLineManager::stPoint const* fresh = line.GetPointData(3);
    EXPECT_TRUE(fresh->m_registered);
    EXPECT_TRUE(fresh->m_first);
    EXPECT_FALSE(fresh->m_half_lap);
    EXPECT_EQ(fresh->m_point, 0);
    EXPECT_EQ(fresh->m_lap, 1);
    clLineManager::stPoint const* none = line.GetPointData(4);
    EXPECT_FALSE(none->m_registered);
    EXPECT_EQ(none->m_point, -1);
    EXPECT_EQ(none->m_lap, 0);
    line.SetPos(4, At(20));
    EXPECT_EQ(line.GetPointData(4)->m_pos[0], 0.0f) << "an unregistered entry keeps no position";
    // A number outside the table yields an empty record with point 0, unlike an unregistered entry
    // inside it, whose point is -1. Code that tells the two apart by m_point depends on this.
    for (int outside : {11, -1, 1 << 20}) {
        clLineManager::stPoint const* empty = line.GetPointData(outside);
        EXPECT_FALSE(empty->m_registered || empty->m_full_search || empty->m_half_lap || empty->m_first) << outside;
        EXPECT_EQ(empty->m_point, 0) << outside;
        EXPECT_EQ(empty->m_lap, 0) << outside;
    }
}

TEST_F(LineManager, LapsCountWhenTheStartIsCrossedAfterTheMiddle) {
    auto steps = [](int from, int to, int by) {
        std::vector<int> path;
        for (int p = from; p <= to; p += by) path.push_back(p);
        return path;
    };
    auto join = [](std::vector<std::vector<int>> const& parts) {
        std::vector<int> path;
        for (auto const& part : parts) path.insert(path.end(), part.begin(), part.end());
        return path;
    };
    struct Case {
        char const* what;
        bool full_search;
        std::vector<int> path;
        int lap;
        int point;
    };
    // Two conditions make a lap. An update must have taken the point from below 100 to 100 or
    // beyond, and a later one must jump from the last five points to the first five. So {0, 198,
    // 2} counts, because 0 to 198 passes the middle in one jump, while {150, 198, 2} does not,
    // because the first update only places the entry. From 194, or on to 5, the jump is one point
    // too long. These leaps need the full search; steps of two fit the window.
    Case const cases[] = {
        {"198 to 2 after passing 100", true, {0, 50, 99, 100, 150, 198, 2}, 2, 2},
        {"198 to 2 without passing the middle", true, {198, 199, 2}, 1, 2},
        {"the first update never counts", true, {150, 198, 2}, 1, 2},
        {"back over the start and forward again", true, {0, 198, 2}, 2, 2},
        {"100 reached from above is not the middle", true, {150, 100, 198, 2}, 1, 2},
        {"the start crossed from further than the last five", true, {0, 100, 194, 2}, 1, 2},
        {"to the sixth point after the start", true, {0, 100, 198, 5}, 1, 5},
        {"a lap in steps of two", false, join({steps(0, 198, 2), {0, 2}}), 2, 2},
        {"two laps in steps of two", false, join({steps(0, 198, 2), steps(0, 198, 2), {0}}), 3, 0},
    };
    for (Case const& c : cases) {
        clLineManager& line = Make();
        ASSERT_TRUE(line.EntryPoint(6, c.full_search));
        Drive(line, 6, c.path);
        EXPECT_EQ(line.GetPointData(6)->m_lap, c.lap) << c.what;
        EXPECT_EQ(line.GetPointData(6)->m_point, c.point) << c.what;
        EXPECT_FALSE(line.GetPointData(6)->m_first) << c.what;
    }
}

// The window starts three points back and holds six, so its last point is two ahead. From 0 it is
// 197 to 2 and the entry moves to 2; from 2 it is 199 to 4 and the entry moves to 4. Entry 2
// searches the whole line and arrives at 40 at once.
TEST_F(LineManager, TheWindowFollowsAtMostThreePointsAFrame) {
    clLineManager& line = Make();
    ASSERT_TRUE(line.EntryPoint(1, false));
    ASSERT_TRUE(line.EntryPoint(2, true));
    for (int entry : {1, 2}) line.SetPos(entry, At(40));
    line.Update();
    EXPECT_EQ(line.GetPointData(1)->m_point, 2) << "window from point 0: 197 to 2";
    EXPECT_EQ(line.GetPointData(2)->m_point, 40);
    line.Update();
    EXPECT_EQ(line.GetPointData(1)->m_point, 4);
    line.ResearchAll();
    EXPECT_EQ(line.GetPointData(1)->m_point, 40);
    // Point 198 is nearer going backwards from 40, so the window 37 to 42 gives its first point,
    // 37.
    line.SetPos(1, At(-2));
    line.Update();
    EXPECT_EQ(line.GetPointData(1)->m_point, 37);
}

TEST_F(LineManager, TheLeaderHasTheMostLapsThenTheHighestPointTiesToTheLowerEntry) {
    struct stAt {
        int entry;
        int lap;
        int point;
    };
    struct Case {
        char const* what;
        std::vector<stAt> entries;
        int top;
    };
    Case const cases[] = {
        {"more laps lead a higher point", {{0, 1, 150}, {3, 2, 5}}, 3},
        {"the higher point on the same lap", {{2, 1, 50}, {7, 1, 60}}, 7},
        {"a tie goes to the lower entry", {{9, 1, 50}, {4, 1, 50}}, 4},
        {"entry 0 wins its tie", {{1, 2, 30}, {0, 2, 30}, {10, 1, 190}}, 0},
        {"entry 10 can lead", {{0, 1, 10}, {10, 3, 0}}, 10},
        {"nobody registered", {}, -1},
    };
    for (Case const& c : cases) {
        clLineManager& line = Make();
        for (stAt const& a : c.entries) {
            clLineManager::stPoint record;
            record.m_registered = true;
            record.m_full_search = true;
            // With m_first cleared and the position set on the entry's own point, Update finds the
            // same point again and crosses nothing, so the prepared lap and point are what the
            // leader is chosen from.
            record.m_first = false;
            record.m_point = a.point;
            record.m_lap = a.lap;
            clVector3f const pos = At(a.point);
            record.m_pos[0] = pos.x;
            record.m_pos[1] = pos.y;
            record.m_pos[2] = pos.z;
            line.setPointData(a.entry, record);
        }
        line.Update();
        EXPECT_EQ(line.GetTop(), c.top) << c.what;
        clLineManager::stPoint const* top = line.GetTopPointData();
        if (c.top >= 0) {
            // Compares addresses: the leader's data is the entry's own record, not a copy of it.
            EXPECT_EQ(top, line.GetPointData(c.top)) << c.what;
        } else {
            EXPECT_FALSE(top->m_registered) << c.what;
            EXPECT_EQ(top->m_lap, 0) << c.what;
        }
    }
}

TEST_F(LineManager, SearchesWrapAtBothEndsAndStayInTheLine) {
    clLineManager const& line = Make();
    struct Case {
        char const* what;
        int near, start, back, forward;
        int found;
    };
    // The window holds back + forward points beginning at start - back. From 90 with 3 and 3 it is
    // 87 to 92, so a car at 100 gets 92; from 198 it is 195 to 199 and then 0. A sum of zero or
    // less leaves no candidates and the start is returned, as with 40, -3, 1.
    Case const cases[] = {
        {"inside the window", 5, 4, 3, 3, 5},
        {"wrapping backwards", 198, 1, 3, 3, 198},
        {"wrapping forwards", 0, 198, 3, 3, 0},
        {"the last point of a window past the end", 1, 198, 3, 3, 0},
        {"the nearest within a window short of the point", 100, 90, 3, 3, 92},
        {"a start outside the line counts as 0", 2, 500, 3, 3, 2},
        {"a negative start counts as 0", 198, -7, 3, 3, 198},
        {"an empty window keeps the start", 50, 40, 0, 0, 40},
        {"a negative window keeps the start", 50, 40, -3, 1, 40},
        {"the whole line from 0", 137, 0, 0, POINTS, 137},
    };
    for (Case const& c : cases) EXPECT_EQ(line.SearchPoint(At(c.near), c.start, c.back, c.forward), c.found) << c.what;
    EXPECT_EQ(line.SearchPointAll(At(77)), 77);
    // No comparison with a NaN distance succeeds, so no point is ever found nearer and the answer
    // stays 0.
    EXPECT_EQ(line.SearchPointAll(clVector3f(std::nanf(""), 0.0f, 0.0f)), 0);
    // Indexes do not wrap here as they do in a search: point 199 has an x near 1000, but -1 gives
    // a zero point.
    EXPECT_EQ(line.GetPos(-1).x, 0.0f);
    EXPECT_EQ(line.GetPos(POINTS).z, 0.0f);
}

// The checked-in corpus of the course line reader's fuzz target: files named "ok_*" must be
// accepted and written back byte for byte, "bad_*" refused.
TEST(LineFuzzCorpus, LineFilesAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("line", nsLineWalk::WalkLineFile, 10);
}

}  // namespace
