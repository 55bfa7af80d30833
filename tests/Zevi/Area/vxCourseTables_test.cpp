// The compiled-in city courses: their shape against the shipped figures, their agreement with the
// geometry sources they are generated from, and the queries run over them.
#include "Zevi/Area/vxStage.h"

#include "toolkit/CourseGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

// Holds the expected figures for one city. The test compares the table counts with nCount + 1, so
// adding one row to a course's side table means raising the matching figure by one.
struct ShippedCourse {
    vx::EAreaId id;
    // Compared with EXPECT_EQ, without tolerance. Above 16777216 a float can hold only even whole
    // numbers, so the Chicago and San Francisco lengths cannot be adjusted by 1 mm.
    float length;
    // Not a row count like the others: it is compared with nSection itself, while the section
    // table holds one more row, the closing one at index nSection.
    int sections;
    int bankLeft, bankRight, surfaceLeft, surfaceRight, zebraLeft, zebraRight, joints;
    int wallLeft, wallRight, speeds, signs;
    // Applies to the rows between the first and the terminator; those two are checked against 80
    // instead.
    float bankHeight;
};

// Row counts include each table's terminator row.
ShippedCourse const SHIPPED[] = {
    {vx::EAreaId_Chicago, 22147288.0f, 1429, 116, 43, 8, 2, 218, 28, 9, 29, 33, 103, 16, 85.0f},
    {vx::EAreaId_London, 5570777.5f, 553, 77, 10, 12, 6, 68, 4, 19, 40, 42, 73, 10, 85.0f},
    {vx::EAreaId_SanFrancisco, 19045942.0f, 1173, 106, 55, 27, 4, 159, 37, 18, 29, 37, 140, 12,
     85.0f},
    {vx::EAreaId_NewYork, 5567380.0f, 542, 120, 86, 16, 10, 243, 51, 19, 30, 37, 80, 10, 90.0f},
};

// Shares the compiled-in areas between the tests, which read them through const references and
// leave them unchanged, so the order of the tests does not matter.
class CourseTables : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The tables are read after this call, because
    // the row counts that the tests rely on have to be in place first.
    static void SetUpTestSuite() { vx::Init_AllArea(); }
    // Dereferences the looked-up pointer directly, so the id must be one that has an area.
    static vx::SAreaData const& Area(vx::EAreaId id) { return *vx::Area_FromAreaId(id); }
};

// Pins the tables to literal figures. Comparing them with their sources cannot replace this, since
// a source and its regenerated table could change together and still agree.
TEST_F(CourseTables, LengthsSectionsAndRowCountsAreTheShippedOnes) {
    for (ShippedCourse const& c : SHIPPED) {
        vx::SAreaData const& a = Area(c.id);
        // Adds the city's name to a failure message, which otherwise would not tell which pass of
        // the loop failed.
        SCOPED_TRACE(a.sName);
        EXPECT_EQ(a.fLength, c.length);
        EXPECT_EQ(a.nSection, c.sections);
        // The closing row sits one past the last section and its odometer is the full length, so
        // section i can read row i + 1 for each i below nSection.
        EXPECT_EQ(a.pSection[a.nSection].fAZ, c.length);
        EXPECT_EQ(a.bankLeft.nCount + 1, c.bankLeft);
        EXPECT_EQ(a.bankRight.nCount + 1, c.bankRight);
        EXPECT_EQ(a.surfaceLeft.nCount + 1, c.surfaceLeft);
        EXPECT_EQ(a.surfaceRight.nCount + 1, c.surfaceRight);
        EXPECT_EQ(a.zebraLeft.nCount + 1, c.zebraLeft);
        EXPECT_EQ(a.zebraRight.nCount + 1, c.zebraRight);
        EXPECT_EQ(a.gap.nCount + 1, c.joints);
        EXPECT_EQ(a.wallLeft.nCount + 1, c.wallLeft);
        EXPECT_EQ(a.wallRight.nCount + 1, c.wallRight);
        EXPECT_EQ(a.speed.nCount + 1, c.speeds);
        EXPECT_EQ(a.sign.nCount + 1, c.signs);
        // From here to the oncoming table the expected counts are the same for the four cities. A
        // count of 1 means that the table holds nothing but its terminator; 2 means one real row.
        EXPECT_EQ(a.lane.nCount + 1, 2);
        EXPECT_EQ(a.otherSeed.nCount + 1, 1);
        EXPECT_EQ(a.laneChange.nCount + 1, 1);
        EXPECT_EQ(a.notice.nCount + 1, 1);
        EXPECT_EQ(a.watch.nCount + 1, 1);
        EXPECT_EQ(a.onComer.nCount + 1, 2);
        EXPECT_EQ(a.pPillar[0].pOutline, nullptr);
        // Lengths are in millimetres, so the decision point lies 100 m before the end and its
        // preparation point 180 m before it. For Chicago these are 22047288 and 21967288.
        EXPECT_EQ(a.fDecideAZ, c.length - 100000.0f);
        EXPECT_EQ(a.fDecidePrepAZ, c.length - 180000.0f);
        EXPECT_EQ(a.fDecideSplit, 0.0f);
        // Kerb rows: 80 mm in the first and terminator rows, the city's height in between.
        for (auto const* bank : {&a.bankLeft, &a.bankRight}) {
            EXPECT_EQ(bank->pRows[0].fHeight, 80.0f);
            EXPECT_EQ(bank->pRows[bank->nCount].fHeight, 80.0f);
            // Kerb rows are keyed by section number, not by odometer, so their terminator carries
            // nSection where other tables carry the course length.
            EXPECT_EQ(bank->pRows[bank->nCount].nSection, a.nSection);
            for (int i = 1; i < bank->nCount; ++i) {
                EXPECT_EQ(bank->pRows[i].fHeight, c.bankHeight);
            }
        }
    }
}

// Spot checks against literal values, which also catch a change made to the source and the
// generated table at the same time.
TEST_F(CourseTables, TellingRowsAreReproduced) {
    vx::SSectionData const& chicago = Area(vx::EAreaId_Chicago).pSection[0];
    EXPECT_EQ(chicago.fAZ, 0.0f);
    EXPECT_EQ(chicago.fZ, -1619202.625f);
    EXPECT_EQ(chicago.fX, -1220949.375f);
    // The expected value is rounded to three decimals, so the tolerance is half a unit of the last
    // one. The values compared with EXPECT_EQ have to match the stored float exactly.
    EXPECT_NEAR(chicago.fLatZ, 0.986f, 5e-4f);
    EXPECT_NEAR(chicago.fLatX, 0.167f, 5e-4f);
    // Edges are lateral offsets from the centre line, negative to the left. Here they give a road
    // 15 m wide.
    EXPECT_EQ(chicago.fLeft, -7500.0f);
    EXPECT_EQ(chicago.fRight, 7500.0f);
    EXPECT_EQ(chicago.fY, 8000.0f);
    EXPECT_EQ(chicago.fLatY, 0.0f);
    EXPECT_EQ(chicago.fInvRadius, 0.0f);
    EXPECT_EQ(Area(vx::EAreaId_Chicago).pSection[1].fAZ, 10107.812f);

    // The lateral vector points to the right of travel, so its X is -travel.z and its Z is
    // travel.x. With X 0 and Z -1, London's first section heads towards negative x.
    vx::SSectionData const& london = Area(vx::EAreaId_London).pSection[0];
    EXPECT_EQ(london.fAZ, 0.0f);
    EXPECT_EQ(london.fZ, 0.0f);
    EXPECT_EQ(london.fX, -20001.795f);
    EXPECT_EQ(london.fLatZ, -1.0f);
    EXPECT_EQ(london.fLatX, 0.0f);
    EXPECT_EQ(london.fLeft, -10007.963f);
    EXPECT_EQ(london.fRight, 10007.963f);
    EXPECT_EQ(london.fY, 4238.774f);

    vx::SAreaData const& c = Area(vx::EAreaId_Chicago);
    EXPECT_EQ(c.sign.pRows[0].fAZStart, 450000.0f);
    EXPECT_EQ(c.sign.pRows[0].fAZEnd, 938000.0f);
    EXPECT_EQ(c.sign.pRows[0].nSign, 10);
    EXPECT_EQ(c.sign.pRows[0].eJct, vx::EJctState_NONE);
    // A set drops repeats: Chicago's 15 sign rows use just five different sign numbers. The loop
    // stops before the terminator, whose number must not get in.
    std::set<int> ids;
    for (int i = 0; i < c.sign.nCount; ++i) ids.insert(c.sign.pRows[i].nSign);
    // The parentheses around the set are needed, or the macro would take the commas between the
    // braces as separators of its own arguments.
    EXPECT_EQ(ids, (std::set<int>{5, 6, 9, 10, 11}));

    // A surface row holds from its odometer until the next row's, so the keys collected here are
    // the places where a stretch of kind 2 opens.
    std::set<float> kind2Opens;
    for (int i = 0; i < c.surfaceLeft.nCount; ++i) {
        if (c.surfaceLeft.pRows[i].nKind == 2) kind2Opens.insert(c.surfaceLeft.pRows[i].fAZ);
    }
    EXPECT_EQ(kind2Opens, (std::set<float>{2981000.0f, 7493000.0f, 8991000.0f}));
    // These are all of Chicago's joints, since its count of 9 includes the terminator. Each kind 2
    // stretch above opens 1 m after one of them, for example 2981000 after 2980000.
    float const joints[] = {2980000, 3146000, 7492000, 7561000, 7564000, 7634000, 8990000, 9170000};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.gap.pRows[i], joints[i]);

    // The first two rows carry the same six speeds, so interpolating anywhere in the first 260 m
    // gives that speed again. ChicagoEdgeCases relies on this at 100000.
    for (int row = 0; row < 2; ++row) {
        vx::SSpeedCell const& s = c.speed.pRows[row];
        EXPECT_EQ(s.fAZ, row == 0 ? 0.0f : 260000.0f);
        for (float v : {s.fNorm, s.f10Handle, s.f10Pow, s.f600ps, s.f22Handle, s.f22Pow}) {
            EXPECT_EQ(v, 56944.4f);
        }
    }
}

// Checks the shape of the centre line section by section. ASSERT ends the test at the first bad
// section, so one broken row does not flood the log with follow-up failures.
TEST_F(CourseTables, CentreLinesAreClosedLoopsOfSensibleSections) {
    for (ShippedCourse const& c : SHIPPED) {
        vx::SAreaData const& a = Area(c.id);
        SCOPED_TRACE(a.sName);
        vx::SSectionData const& first = a.pSection[0];
        vx::SSectionData const& last = a.pSection[a.nSection];
        // The closing row must repeat the first row's position exactly; a small difference would
        // leave a step in the road where the lap restarts.
        EXPECT_EQ(last.fZ, first.fZ);
        EXPECT_EQ(last.fX, first.fX);
        EXPECT_EQ(last.fY, first.fY);
        // A closed course is its own neighbour in both directions, so following the links past
        // either end leads back onto the same area.
        EXPECT_EQ(a.pNext, &a);
        EXPECT_EQ(a.pPrev, &a);
        for (int i = 0; i < a.nSection; ++i) {
            vx::SSectionData const& p = a.pSection[i];
            vx::SSectionData const& q = a.pSection[i + 1];
            float const step = q.fAZ - p.fAZ;
            // Sections span 2 m to 50 m. The lower bound also proves that the odometer rises from
            // row to row, which the interval searches need, and that dividing by a step is sound.
            ASSERT_GE(step, 2000.0f) << "section " << i;
            ASSERT_LE(step, 50000.0f) << "section " << i;
            // The row's lateral vector is a unit vector pointing to the right of travel
            // (cross(travel, up) = (-travel.z, 0, travel.x)).
            ASSERT_NEAR(std::hypot(p.fLatX, p.fLatZ), 1.0f, 1e-5f) << "section " << i;
            float const tx = q.fX - p.fX;
            float const tz = q.fZ - p.fZ;
            float const chord = std::hypot(tx, tz);
            // Dot product of the lateral vector with the chord's right-hand normal (-tz, tx). It
            // is 1 for a right angle to the chord and negative if left and right are swapped. The
            // limit 0.9 allows about 25 degrees, which leaves room for the chord of a curve
            // turning away from the row's own heading.
            float const rightness = (-tz * p.fLatX + tx * p.fLatZ) / chord;
            ASSERT_GT(rightness, 0.9f) << "section " << i;
            // The chord is about as long as the odometer step (curves shorten it a little).
            ASSERT_NEAR(chord, step, step * 0.02f) << "section " << i;
        }
    }
}

// Limits both the slope and its change, because a kink between two sections can be too sharp even
// when each slope is acceptable by itself.
TEST_F(CourseTables, GradesChangeGentlyFromSectionToSection) {
    for (ShippedCourse const& c : SHIPPED) {
        vx::SAreaData const& a = Area(c.id);
        SCOPED_TRACE(a.sName);
        float previous = 0.0f;
        for (int i = 0; i < a.nSection; ++i) {
            vx::SSectionData const& p = a.pSection[i];
            vx::SSectionData const& q = a.pSection[i + 1];
            // Climb per odometer distance: 1.3 m over a 10 m section would give 0.13, the limit
            // that must not be reached.
            float const grade = (q.fY - p.fY) / (q.fAZ - p.fAZ);
            ASSERT_LT(std::fabs(grade), 0.13f) << "section " << i;
            // The first section has no predecessor, and comparing it with the initial 0 would
            // reject a course that starts on a slope.
            if (i > 0) {
                ASSERT_LT(std::fabs(grade - previous), 0.03f) << "section " << i;
            }
            previous = grade;
        }
    }
}

// Rebuilds each course from its source in memory and compares the result with the compiled-in
// tables, so an edited source without a new run of course_tables fails here.
TEST_F(CourseTables, GeneratedTablesMatchTheirGeometrySources) {
    // The loop number serves both as the source id and, through the cast, as the area id. The name
    // comparison below confirms that the two sides mean the same city.
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        ASSERT_TRUE(nsToolkit::LoadCourse(id, &course, &error)) << error;
        vx::SAreaData const& a = Area(static_cast<vx::EAreaId>(id));
        SCOPED_TRACE(a.sName);
        ASSERT_EQ(course.source.name, a.sName);
        // Has to come before the loop, which indexes both tables up to nSection. The source's rows
        // include the closing one, hence the + 1.
        ASSERT_EQ(static_cast<int>(course.rows.size()), a.nSection + 1);
        for (int i = 0; i <= a.nSection; ++i) {
            nsToolkit::stSectionRow const& r = course.rows[i];
            vx::SSectionData const& s = a.pSection[i];
            // Exact float comparison is intended: the tables are generated from these very values,
            // so any difference at all means that they are out of date.
            ASSERT_TRUE(r.az == s.fAZ && r.z == s.fZ && r.x == s.fX && r.latZ == s.fLatZ &&
                        r.latX == s.fLatX && r.left == s.fLeft && r.right == s.fRight &&
                        r.y == s.fY)
                << "row " << i << " differs: run course_tables";
        }
        // Every side table, row by row (keys and the values the queries return).
        auto const same = [](auto const& built, auto const& table, auto const& equal) {
            // The built list includes its terminator while nCount leaves it out. Returning here on
            // a different size keeps the loop from indexing past the shorter table.
            if (static_cast<int>(built.size()) != table.nCount + 1) return false;
            // Runs up to and including nCount, so the terminator rows are compared too.
            for (int i = 0; i <= table.nCount; ++i) {
                if (!equal(built[i], table.pRows[i])) return false;
            }
            return true;
        };
        // The comparison functions take the built row first and the compiled-in row second, the
        // order in which the helper above passes them.
        auto const bank = [](nsToolkit::stBankRow const& b, vx::SBankCell const& c) {
            return b.section == c.nSection && b.latStart == c.fLatStart && b.latEnd == c.fLatEnd &&
                   b.height == c.fHeight && b.kind == c.nKind;
        };
        auto const surface = [](nsToolkit::stSurfaceRow const& b, vx::SSurfaceCell const& c) {
            return b.az == c.fAZ && b.latStart == c.fLatStart && b.latEnd == c.fLatEnd &&
                   b.kind == c.nKind;
        };
        auto const zebra = [](nsToolkit::stZebraRow const& b, vx::SZebraCell const& c) {
            return b.az == c.fAZ && b.latStart == c.fLatStart && b.latEnd == c.fLatEnd &&
                   b.outside == c.bOutside;
        };
        // Used for the walls on both sides, whose rows share the layout of start, end and value.
        auto const zone = [](nsToolkit::stZoneRow const& b, vx::SAZZone const& c) {
            return b.start == c.fAZStart && b.end == c.fAZEnd && b.value == c.nValue;
        };
        // Ties the positions in the source's speed array to the named fields. The order matters:
        // index 0 is fNorm, 3 is f600ps and 5 is f22Pow.
        auto const speed = [](nsToolkit::stSpeedRow const& b, vx::SSpeedCell const& c) {
            return b.az == c.fAZ && b.x == c.fX && b.speed[0] == c.fNorm &&
                   b.speed[1] == c.f10Handle && b.speed[2] == c.f10Pow && b.speed[3] == c.f600ps &&
                   b.speed[4] == c.f22Handle && b.speed[5] == c.f22Pow;
        };
        auto const sign = [](nsToolkit::stSignRow const& b, vx::SSignCell const& c) {
            return b.start == c.fAZStart && b.end == c.fAZEnd && b.sign == c.nSign &&
                   b.jct == c.eJct;
        };
        auto const joint = [](float b, float c) { return b == c; };
        char const* const stale = "differs from its source: run course_tables";
        // EXPECT rather than ASSERT from here on, so that one run lists all the side tables that
        // differ.
        EXPECT_TRUE(same(course.bankLeft, a.bankLeft, bank)) << "bank left " << stale;
        EXPECT_TRUE(same(course.bankRight, a.bankRight, bank)) << "bank right " << stale;
        EXPECT_TRUE(same(course.surfaceLeft, a.surfaceLeft, surface)) << "surface left " << stale;
        EXPECT_TRUE(same(course.surfaceRight, a.surfaceRight, surface))
            << "surface right " << stale;
        EXPECT_TRUE(same(course.zebraLeft, a.zebraLeft, zebra)) << "zebra left " << stale;
        EXPECT_TRUE(same(course.zebraRight, a.zebraRight, zebra)) << "zebra right " << stale;
        EXPECT_TRUE(same(course.joints, a.gap, joint)) << "joints " << stale;
        EXPECT_TRUE(same(course.wallLeft, a.wallLeft, zone)) << "walls left " << stale;
        EXPECT_TRUE(same(course.wallRight, a.wallRight, zone)) << "walls right " << stale;
        EXPECT_TRUE(same(course.speeds, a.speed, speed)) << "speeds " << stale;
        EXPECT_TRUE(same(course.signs, a.sign, sign)) << "signs " << stale;
    }
}

// Walks each course's segments and asks the engine's queries what lies there.
TEST_F(CourseTables, QueriesAgreeWithTheGeometrySources) {
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        ASSERT_TRUE(nsToolkit::LoadCourse(id, &course, &error)) << error;
        vx::SAreaData const& a = Area(static_cast<vx::EAreaId>(id));
        SCOPED_TRACE(a.sName);
        nsToolkit::stCourseSource const& src = course.source;
        // The source's width is half the road, in millimetres: it is the distance from the centre
        // line to either edge, so the laterals below run from -W to W.
        float const W = static_cast<float>(src.width);
        for (std::size_t k = 0; k < course.placed.size(); ++k) {
            nsToolkit::stPlacedSegment const& p = course.placed[k];
            // The middle keeps clear of the segment's ends, where a search puts an odometer equal
            // to a row's start into the row before it.
            float const middle = static_cast<float>(p.startAZ + p.length * 0.5);
            // Walls beside the segment.
            EXPECT_EQ(a.CheckGuardRail(middle, -1.0f), p.segment.wallLeft)
                << "line " << p.segment.sourceLine;
            EXPECT_EQ(a.CheckGuardRail(middle, 1.0f), p.segment.wallRight)
                << "line " << p.segment.sourceLine;
            // The sign ahead of the segment, and none on it.
            if (p.segment.signId != 0) {
                // The lead is in metres, so multiplying by 500 gives half of it in millimetres. A
                // lead of 200 m puts the query 100 m before the segment, in the middle of the
                // stretch where the sign shows.
                float const ahead = static_cast<float>(p.startAZ - p.segment.signLead * 500.0);
                EXPECT_EQ(a.GetSign(ahead, vx::EJctState_NONE), p.segment.signId);
                // One millimetre into the segment the sign must be gone already.
                EXPECT_EQ(a.GetSign(static_cast<float>(p.startAZ) + 1.0f, vx::EJctState_NONE), 0);
            }
            // Kerbs over the first sections of the segment: inside the band the bank holds.
            for (int side = 0; side < 2; ++side) {
                // The value is the number of sections the kerb covers, counted from the segment's
                // first one; 0 means no kerb on that side.
                int const kerb = side == 0 ? p.segment.kerbLeft : p.segment.kerbRight;
                if (kerb == 0) continue;
                // Picks a section about halfway along the kerb: 4 sections give an offset of 2, a
                // single one gives 0. The query then uses that section's middle, away from the
                // rows' edges.
                int const section = p.firstSection + kerb / 2;
                float const az = (a.pSection[section].fAZ + a.pSection[section + 1].fAZ) * 0.5f;
                // Half a metre inside the road edge, on the side being tested.
                float const lateral = side == 0 ? -W + 500.0f : W - 500.0f;
                vx::STouchInfo const on = a.GetBankInfo(az, lateral);
                EXPECT_EQ(on.nBankKind, 5) << "line " << p.segment.sourceLine;
                EXPECT_EQ(on.fBankHeight, src.bankHeight);
                EXPECT_EQ(a.GetBankInfo(az, 0.0f).nBankKind, 0);
                // With 4 sections the kerb covers offsets 0 to 3, so offset 4 is the first without
                // it. Its middle must report no kerb at the same lateral position.
                float const after = (a.pSection[p.firstSection + kerb].fAZ +
                                     a.pSection[p.firstSection + kerb + 1].fAZ) *
                                    0.5f;
                EXPECT_EQ(a.GetBankInfo(after, lateral).nBankKind, 0)
                    << "line " << p.segment.sourceLine;
            }
        }
        // Road joints: a car 1.4 m short of a joint hears it.
        for (double joint : src.joints) {
            // The source lists joints in metres, while the queries work in millimetres.
            float const j = static_cast<float>(joint * 1000.0);
            EXPECT_EQ(a.CheckGap(j - 1500.0f, j - 1300.0f), 1) << joint;
            // Must stay clear of the previous joint as well. For 7564000 the look-ahead covers
            // 7560400 to 7560500, still short of the neighbour at 7561000.
            EXPECT_EQ(a.CheckGap(j - 5000.0f, j - 4900.0f), 0) << joint;
        }
        // Surface zones: their kind across the band, plain road just before them.
        for (nsToolkit::stCourseSurface const& s : src.surfaces) {
            // Start and end are in metres: their sum times 500 is the midpoint in millimetres. The
            // lateral limits are in millimetres already and just need halving.
            float const mid = static_cast<float>((s.start + s.end) * 500.0);
            float const lateral = static_cast<float>((s.latStart + s.latEnd) * 0.5);
            // At least, not exactly, because another zone may overlap this one and the larger kind
            // wins.
            EXPECT_GE(a.CheckSurface(mid, lateral), s.kind) << s.start;
            // One centimetre before the zone, where the road should still be plain.
            float const before = static_cast<float>(s.start * 1000.0 - 10.0);
            // If another zone ends exactly where this one starts, the point just before belongs to
            // that zone and cannot be expected to be plain.
            bool const touching = std::any_of(src.surfaces.begin(), src.surfaces.end(),
                                              [&](auto const& o) { return o.end == s.start; });
            if (!touching) {
                EXPECT_EQ(a.CheckSurface(before, lateral), 0) << s.start;
            }
        }
        // Rumble strips: a stripe inside every zone counts inside the band and not in the road's
        // middle.
        for (int side = 0; side < 2; ++side) {
            std::vector<nsToolkit::stZebraRow> const& rows =
                side == 0 ? course.zebraLeft : course.zebraRight;
            float const lateral = side == 0 ? -W + 300.0f : W - 300.0f;
            // Stops one row early because each row ends where the next begins. Adding 1 to i
            // rather than subtracting from the unsigned size also copes with an empty list.
            for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
                // A non-zero value marks a stretch without a strip.
                if (rows[i].outside != 0) continue;
                // Stripes lie at multiples of 4300. This finds the first one at least 8 mm past
                // the row's start: for a row at 4000, 4008 / 4300 rounds up to 1 and gives 4300.
                float const stripe = std::ceil((rows[i].az + 8.0f) / 4300.0f) * 4300.0f;
                if (stripe + 8.0f >= rows[i + 1].az) continue;  // no stripe in this short row
                // An 8 mm step across the stripe. Even near Chicago's end, where floats are 2
                // apart, the points 4 mm to either side remain distinct from the stripe.
                EXPECT_EQ(a.CheckZebra(stripe - 4.0f, stripe + 4.0f, lateral), 1) << rows[i].az;
                EXPECT_EQ(a.CheckZebra(stripe - 4.0f, stripe + 4.0f, 0.0f), 0) << rows[i].az;
            }
        }
        // The lane change table holds no zones in these cities, and without a zone both
        // permissions are granted.
        EXPECT_EQ(a.CheckLaneChangeEnable(a.fLength * 0.5f), 1);
        EXPECT_EQ(a.CheckTenStartEnable(a.fLength * 0.5f), 1);
    }
}

// Fixed odometers with known answers, which fail independently of the code that reads the course
// sources.
TEST_F(CourseTables, ChicagoEdgeCases) {
    vx::SAreaData const& c = Area(vx::EAreaId_Chicago);
    // Looking 1400 ahead turns the step into 2979900 to 2980100, which crosses the joint at
    // 2980000.
    EXPECT_EQ(c.CheckGap(2978500.0f, 2978700.0f), 1);
    EXPECT_EQ(c.GetSign(450000.0f, vx::EJctState_NONE), 10);
    // The sign's stretch runs from 450000 to 938000: its start belongs to it, its end does not.
    EXPECT_EQ(c.GetSign(938000.0f, vx::EJctState_NONE), 0);
    EXPECT_EQ(c.CheckSurface(3000000.0f, 0.0f), 2);
    EXPECT_EQ(c.GetSpeedCell(100000.0f).fNorm, 56944.4f);
    // A straight has no curvature; the first arc bends 30 degrees over 350 m.
    EXPECT_NEAR(c.GetInvRadiusApprox(500000.0f), 0.0f, 1e-8f);
    // The radius is 350 m, so the expected curvature is 1/350000 per millimetre, with 15 percent
    // allowed because the query estimates it. The 1e-8 allowed on the straight corresponds to a
    // radius of 100 km.
    EXPECT_NEAR(c.GetInvRadiusApprox(1030000.0f), 1.0f / 350000.0f, 0.15f / 350000.0f);
}

}  // namespace

namespace {

// Feeds the parser short texts with one mistake in each, so that the message found can be traced
// to a single cause.
TEST(CourseSource, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        char const* text;
        // A fragment that the error must contain; the wording around it may change without
        // breaking the test.
        char const* message;
    };
    Case const cases[] = {
        {"course Chicago 1\nlength abc\n", "line 2"},
        {"course Chicago 1\nwidth 7500\nS 100\n", "segments come after start"},
        {"course Chicago 1\nstart 0 0 0\nA 50 0\n", "A RADIUS ANGLE"},
        {"course Chicago 1\nstart 0 0 0\nS 100 wl=3\n", "wall kinds"},
        {"course Chicago 1\nstart 0 0 0\nS 100 sign=10\n", "bad sign"},
        {"course Chicago 1\nbogus 1\n", "unknown key"},
        {"course Chicago 1\n", "incomplete"},
        {"course Chicago 7\n", "1 to 4"},
        {"course Chi-cago 1\n", "letters only"},
    };
    for (Case const& c : cases) {
        // Fresh objects for each case, so that neither a message nor a half-filled source from the
        // previous one can satisfy the checks.
        nsToolkit::stCourseSource source;
        std::string error;
        EXPECT_FALSE(nsToolkit::ParseCourseSource(c.text, &source, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Starts from a real course, proves that it builds, then bends one part of it back on itself.
TEST(CourseSource, ARoadThatRunsIntoItselfIsRefused) {
    nsToolkit::stCourseSource source;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourseSource(nsToolkit::CourseSourceDir() + "/london.course",
                                            &source, &error))
        << error;
    nsToolkit::stCourse course;
    // Building the unchanged source first shows that the refusal further down comes from the edit
    // and not from the file.
    ASSERT_TRUE(nsToolkit::BuildCourse(source, &course, &error)) << error;
    // Turn the first jog (a right curve, a short straight, a left curve) into a switchback of
    // two U-turns: the three legs then run 21 m apart: two 20 m roads with their walls overlap.
    std::size_t jog = 0;
    // Positive angles turn right and negative ones left. The bound is tested first, so the look at
    // the next two segments stays within the list.
    while (jog + 2 < source.segments.size() &&
           !(source.segments[jog].angle > 0.0 && !source.segments[jog + 1].arc &&
             source.segments[jog + 2].angle < 0.0)) {
        ++jog;
    }
    // Without this, a source that has no such jog would lead to writing past the end of the
    // segments.
    ASSERT_LT(jog + 2, source.segments.size());
    // 10.5 m is just more than London's half width of about 10.008 m. A smaller radius would trip
    // the check for arcs tighter than the road instead of the one under test.
    source.segments[jog].radius = 10.5;
    source.segments[jog].angle = 180.0;
    source.segments[jog + 2].radius = 10.5;
    // The two half turns cancel, so the road leaves the switchback with the heading it had on
    // entering.
    source.segments[jog + 2].angle = -180.0;
    EXPECT_FALSE(nsToolkit::BuildCourse(source, &course, &error));
    EXPECT_NE(error.find("runs into itself"), std::string::npos) << error;
}

TEST(CourseSource, AnArcTighterThanTheRoadIsWideIsRefused) {
    nsToolkit::stCourseSource source;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourseSource(nsToolkit::CourseSourceDir() + "/london.course",
                                            &source, &error))
        << error;
    // Half the road wider than its tightest curve's radius.
    double tightest = 1e30;
    for (nsToolkit::stCourseSegment const& segment : source.segments) {
        // Straights are skipped because their radius does not describe a curve.
        if (segment.arc) tightest = std::min(tightest, segment.radius);
    }
    // Converts the radius to millimetres and adds a metre: a tightest radius of 20 m would give a
    // half width of 21000, putting the inner road edge beyond the curve's centre.
    source.width = tightest * 1000.0 + 1000.0;
    nsToolkit::stCourse course;
    EXPECT_FALSE(nsToolkit::BuildCourse(source, &course, &error));
    EXPECT_NE(error.find("tighter than the road"), std::string::npos) << error;
}

// The turns of a closed course have to add up to one full circle. Ten extra degrees in a single
// segment leave the sum off by ten.
TEST(CourseSource, ALoopThatDoesNotTurnOnceIsRefused) {
    nsToolkit::stCourseSource source;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourseSource(nsToolkit::CourseSourceDir() + "/newyork.course",
                                            &source, &error))
        << error;
    // The index is fixed, so inserting segments near the top of newyork.course changes which one
    // gets the extra angle.
    source.segments[3].angle += 10.0;
    nsToolkit::stCourse course;
    EXPECT_FALSE(nsToolkit::BuildCourse(source, &course, &error));
    EXPECT_NE(error.find("not 360"), std::string::npos) << error;
}

}  // namespace
