// The ground files and course lines written from the course geometry sources agree with the race
// engine's compiled-in courses.
#include "Zevi/Area/vxStage.h"

#include "common/clCSVObject.h"
#include "common/clGroundColl.h"
#include "toolkit/CourseGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Puts the bytes together lowest first, so the result does not depend on the machine's byte order,
// and copies the bits because the offset need not be aligned. The caller must make sure that four
// bytes remain from the offset on; the vector access does not check.
float F32(std::vector<uint8_t> const& b, std::size_t at) {
    uint32_t bits = static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                    (static_cast<uint32_t>(b[at + 2]) << 16) |
                    (static_cast<uint32_t>(b[at + 3]) << 24);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t U32(std::vector<uint8_t> const& b, std::size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The ground height under (x, z) in display units, read the way the game reads a ground file:
// the point's grid cell, then the first face of the cell that holds it.
bool GroundHeight(std::vector<uint8_t> const& file, float x, float z, float* height,
                  int* attribute) {
    // The header gives the number of cells in x and z at 0 and 4, the cell size at 8 and 12, the
    // shift that brings coordinates into the grid at 32 and 36, and the start of the cell table at
    // 40.
    int32_t const nx = static_cast<int32_t>(U32(file, 0));
    int32_t const nz = static_cast<int32_t>(U32(file, 4));
    int const column = static_cast<int>((x + F32(file, 32)) / F32(file, 8));
    int const row = static_cast<int>((z + F32(file, 36)) / F32(file, 12));
    if (column < 0 || row < 0 || column >= nx || row >= nz) return false;
    // Cells lie row by row, 16 bytes each, so column 2 of row 1 in a grid 10 wide is record 12. A
    // record starts with the file offset of its faces and their number.
    std::size_t const cell = U32(file, 40) + (static_cast<std::size_t>(column) + row * nx) * 16;
    uint32_t const faces = U32(file, cell);
    uint32_t const count = U32(file, cell + 4);
    for (uint32_t i = 0; i < count; ++i) {
        std::size_t const f = faces + i * 112;
        // The first four floats of a face are its smallest x and z and its largest x and z. This
        // cheap test skips most faces before the edges are looked at.
        if (x < F32(file, f) || z < F32(file, f + 4) || x > F32(file, f + 8) ||
            z > F32(file, f + 12))
            continue;
        bool outside = false;
        // Each of the three edges has a corner at 16 and a direction at 52, both 12 bytes apart,
        // with y in the middle left unread. The cross product in the ground plane is positive
        // outside the edge. A point exactly on an edge counts as inside, so no gap opens between
        // neighbouring faces.
        for (int j = 0; j < 3 && !outside; ++j) {
            float const vx = F32(file, f + 16 + j * 12);
            float const vz = F32(file, f + 16 + j * 12 + 8);
            float const ex = F32(file, f + 52 + j * 12);
            float const ez = F32(file, f + 52 + j * 12 + 8);
            outside = -ez * (x - vx) + (z - vz) * ex > 0.0f;
        }
        if (outside) continue;
        // The face's plane is a*x + b*y + c*z + d = 0, solved here for y. It needs b to differ
        // from zero, which a face standing exactly upright would not give.
        float const a = F32(file, f + 96), b = F32(file, f + 100), c = F32(file, f + 104),
                    d = F32(file, f + 108);
        *height = -(a * x + c * z + d) / b;
        *attribute = static_cast<int32_t>(U32(file, f + 92));
        // The first face that holds the point wins, so where faces overlap their order in the file
        // decides.
        return true;
    }
    return false;
}

std::vector<uint8_t> Bytes(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

class CourseFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the areas are set up before a test looks
    // one up by its id.
    static void SetUpTestSuite() { vx::Init_AllArea(); }
};

TEST_F(CourseFiles, GroundHeightIsTheCourseHeightAcrossTheRoad) {
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        ASSERT_TRUE(nsToolkit::LoadCourse(id, &course, &error)) << error;
        vx::SAreaData const& a = *vx::Area_FromAreaId(static_cast<vx::EAreaId>(id));
        SCOPED_TRACE(a.sName);
        // Both layers have to carry the same road surface; the walls are the only difference
        // allowed.
        for (bool walls : {true, false}) {
            std::vector<uint8_t> const file = Bytes(nsToolkit::MakeCourseGroundFile(course, walls));
            stGroundCollFile view;
            ASSERT_TRUE(clGroundColl::mapping(file, &view, &error)) << error;
            int const samples = 700;
            for (int k = 0; k < samples; ++k) {
                // The shift of 0.37 keeps the samples strictly between the area's ends: with 700
                // samples the first lies at 0.37 / 700 of the length and the last at 699.37 / 700.
                float const az = a.fLength * (k + 0.37f) / samples;
                int const section = a.SearchSectionCur(az);
                vx::SSectionData const& p = a.pSection[section];
                // The section array has one more entry than there are sections, so section + 1
                // exists for the last section too.
                vx::SSectionData const& q = a.pSection[section + 1];
                float const t = (az - p.fAZ) / (q.fAZ - p.fAZ);
                float const y = p.fY + (q.fY - p.fY) * t;
                geo::CVector3 left, right;
                a.GetCPLineApprox(&left, &right, az);
                // Shares of the way from the left edge at 0 to the right edge at 1. All of them
                // stay inside the road, since outside it a hole in the ground would be no error.
                for (float across : {0.03f, 0.2f, 0.45f, 0.5f, 0.71f, 0.97f}) {
                    geo::CVector3 const at = left + (right - left) * across;
                    float const lateral = p.fLeft + (p.fRight - p.fLeft) * across;
                    // The expected height is the centre line's, interpolated between the section
                    // ends, plus what the bank adds at this distance from the centre.
                    float const expected = y + a.GetBankInfo(az, lateral).fBankHeight;
                    float height = 0.0f;
                    int attribute = 0;
                    // The engine counts in millimetres and the file in units of 100 mm, hence 0.01
                    // on the way in and 100 on the way back.
                    ASSERT_TRUE(GroundHeight(file, at.x * 0.01f, at.z * 0.01f, &height, &attribute))
                        << "no ground at odometer " << az << ", " << across;
                    ASSERT_NEAR(height * 100.0f, expected, 10.0f)
                        << "odometer " << az << ", " << across;
                    // Road faces have attributes from 0 up; negative ones mark walls, so this also
                    // shows that no wall was hit on the road.
                    ASSERT_GE(attribute, 0);
                }
            }
        }
    }
}

TEST_F(CourseFiles, WallsStandBesideTheRoadOnlyInTheHitLayer) {
    nsToolkit::stCourse course;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourse(2, &course, &error)) << error;
    vx::SAreaData const& a = *vx::Area_FromAreaId(vx::EAreaId_London);
    std::vector<uint8_t> const hit = Bytes(nsToolkit::MakeCourseGroundFile(course, true));
    std::vector<uint8_t> const shadow = Bytes(nsToolkit::MakeCourseGroundFile(course, false));
    // The middle of the first segment, away from the joints with its neighbours.
    float const az = static_cast<float>(course.placed[0].length * 0.5);
    geo::CVector3 left, right;
    a.GetCPLineApprox(&left, &right, az);
    // Scales the vector across the road to a length of 150, whatever the road's width is here.
    geo::CVector3 const outward = (left - right) * (150.0f / (left - right).Length());
    geo::CVector3 const foot = left + outward;  // 150 mm beyond the left edge
    float height = 0.0f;
    int attribute = 0;
    ASSERT_TRUE(GroundHeight(hit, foot.x * 0.01f, foot.z * 0.01f, &height, &attribute));
    // A wall face carries the guard rail value of its side as a negative number; -1 asks for the
    // left side.
    EXPECT_EQ(attribute, -static_cast<int>(a.CheckGuardRail(az, -1.0f)));
    EXPECT_GT(height * 100.0f, left.y + 100.0f);
    EXPECT_FALSE(GroundHeight(shadow, foot.x * 0.01f, foot.z * 0.01f, &height, &attribute));
}

TEST_F(CourseFiles, CourseLinePointsLieOnTheCentreLine) {
    struct Bound {
        std::size_t least, most;
    };
    // The least and most points for each course, in the order of the ids, so course 2 must stay
    // within 189 and 999.
    Bound const bounds[4] = {{353, 100000}, {189, 999}, {354, 100000}, {211, 100000}};
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        ASSERT_TRUE(nsToolkit::LoadCourse(id, &course, &error)) << error;
        vx::SAreaData const& a = *vx::Area_FromAreaId(static_cast<vx::EAreaId>(id));
        SCOPED_TRACE(a.sName);
        std::vector<uint8_t> const file = Bytes(nsToolkit::MakeCourseLineFile(course));
        ASSERT_GE(file.size(), 5u);
        uint32_t const count = U32(file, 0);
        // Four bytes of count, one byte that is 1, then 12 bytes a point: 200 points make 2405
        // bytes.
        ASSERT_EQ(file.size(), 5u + 12u * count);
        EXPECT_EQ(file[4], 1);
        EXPECT_GE(count, bounds[id - 1].least);
        EXPECT_LE(count, bounds[id - 1].most);
        int section = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // The points start at the odd offset 5 and hold x, y and z in turn; times 100 gives
            // millimetres.
            float const x = F32(file, 5 + 12 * i) * 100.0f;
            float const y = F32(file, 9 + 12 * i) * 100.0f;
            float const z = F32(file, 13 + 12 * i) * 100.0f;
            // Nearest point on the sections' chords, searched forward from the last one found.
            float best = 1e30f;
            float bestHeight = 0.0f;
            int bestSection = section;
            // Looks only at the next 40 sections, which relies on the points coming in driving
            // order. It also keeps a point from matching another part of the course that happens
            // to pass close by.
            for (int s = section; s < std::min(section + 40, a.nSection); ++s) {
                vx::SSectionData const& p = a.pSection[s];
                vx::SSectionData const& q = a.pSection[s + 1];
                float const dx = q.fX - p.fX, dz = q.fZ - p.fZ;
                // t is the foot of the perpendicular on the chord, 0 at p and 1 at q. Clamping it
                // keeps the nearest point on the chord when the foot falls beyond an end.
                float t = ((x - p.fX) * dx + (z - p.fZ) * dz) / (dx * dx + dz * dz);
                t = std::max(0.0f, std::min(1.0f, t));
                float const d = std::hypot(p.fX + dx * t - x, p.fZ + dz * t - z);
                if (d < best) {
                    best = d;
                    bestHeight = p.fY + (q.fY - p.fY) * t;
                    bestSection = s;
                }
            }
            // Moves on only after the whole window was searched, so the next point starts from the
            // best match and not from the last section tried.
            section = bestSection;
            ASSERT_LT(best, 5.0f) << "point " << i;
            ASSERT_NEAR(y, bestHeight, 10.0f) << "point " << i;
        }
    }
}

TEST_F(CourseFiles, LineAttributesMarkTheTunnelsAndBrightBuildings) {
    nsToolkit::stCourse course;
    std::string error;
    ASSERT_TRUE(nsToolkit::LoadCourse(1, &course, &error)) << error;
    clCSVObject table;
    table.loadString(nsToolkit::MakeCourseLineTable(course));
    std::vector<float> xyz;
    std::vector<double> az;
    // The table names points by their number, and az gives the odometer of each, which leads back
    // to the segment the point was made from.
    nsToolkit::CourseLinePoints(course, &xyz, &az);
    // Each section: opening marker, header, ranges, closing marker.
    for (std::string const name : {"tonnel", "bright-building"}) {
        bool open = false;
        int ranges = 0;
        for (clCSVObject::Row const& row : table.getSheet()) {
            if (row.empty()) continue;
            if (row[0] == "<<" + name + ">>") { open = true; continue; }
            if (row[0] == "<<end-" + name + ">>") { open = false; continue; }
            // Rows outside the wanted section and its header row hold no range and must not reach
            // stoi, which throws on text.
            if (!open || row[0] == "Start") continue;
            int const start = std::stoi(row[0]);
            int const end = std::stoi(row[1]);
            ASSERT_LE(start, end);
            // The end point belongs to the range, so it has to be a valid index itself.
            ASSERT_LT(end, static_cast<int>(az.size()));
            for (int i = start; i <= end; ++i) {
                nsToolkit::stCourseSegment const& seg = course.SegmentAt(az[i]).segment;
                EXPECT_TRUE(name == "tonnel" ? seg.tunnel : seg.bright) << name << " point " << i;
            }
            ++ranges;
        }
        // Without this a table with no ranges would pass, as the checks above would never run.
        EXPECT_GT(ranges, 0) << name;
    }
}

}  // namespace
