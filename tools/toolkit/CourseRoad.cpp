/*
 * Answers where the road of a built course lies, by odometer or by course-line point. Build stores
 * the course and derives from it the ground file's bytes and the course line, so it, or a Load
 * that succeeds, has to run before the queries. Across works from the section rows alone; OnGround
 * takes x and z from it and reads the height out of the ground bytes through GroundHeightAt.
 */
#include "toolkit/CourseRoad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace nsToolkit {

namespace {

bool U32(std::string const& b, std::size_t at, uint32_t* value) {
    // The start is tested first because b.size() - at is unsigned and would wrap to a huge number
    // for a start past the end.
    if (at > b.size() || b.size() - at < 4) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        *value |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    }
    return true;
}

bool F32(std::string const& b, std::size_t at, float* value) {
    uint32_t bits = 0;
    if (!U32(b, at, &bits)) return false;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

// std::fmod keeps the sign of its first argument, so a negative remainder is moved up by one loop:
// -1000 on a loop of 5000 gives 4000.
double Wrap(double az, double length) {
    double const wrapped = std::fmod(az, length);
    return wrapped < 0.0 ? wrapped + length : wrapped;
}

}  // namespace

// Finds the grid cell under (x, z), then tests its faces in file order. The height is written on
// success only.
bool GroundHeightAt(std::string const& file, float x, float z, float* height) {
    uint32_t nx = 0, nz = 0, cellTable = 0;
    float cellX = 0.0f, cellZ = 0.0f, offsetX = 0.0f, offsetZ = 0.0f;
    if (!U32(file, 0, &nx) || !U32(file, 4, &nz) || !F32(file, 8, &cellX) || !F32(file, 12, &cellZ) ||
        !F32(file, 32, &offsetX) || !F32(file, 36, &offsetZ) || !U32(file, 40, &cellTable) || cellX <= 0.0f ||
        cellZ <= 0.0f) {
        return false;
    }
    double const column = std::floor((x + offsetX) / cellX);
    double const row = std::floor((z + offsetZ) / cellZ);
    // Tested while still doubles: a negative column or row must be refused before the conversion
    // to an unsigned index.
    if (column < 0.0 || row < 0.0 || column >= nx || row >= nz) return false;
    // Cells are 16 bytes each, stored row by row: with nx 10, column 3 of row 2 is entry 23, 368
    // bytes into the table.
    std::size_t const cell = cellTable + (static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * nx) * 16;
    uint32_t faces = 0, count = 0;
    if (!U32(file, cell, &faces) || !U32(file, cell + 4, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // A face is 28 floats: bounds in x and z (0-3), three corners (4-12), three edge vectors
        // (13-21) and the plane (24-27).
        std::size_t const f = faces + static_cast<std::size_t>(i) * 112;
        float v[28];
        for (int k = 0; k < 28; ++k) {
            if (!F32(file, f + 4 * k, &v[k])) return false;
        }
        if (x < v[0] || z < v[1] || x > v[2] || z > v[3]) continue;
        bool outside = false;
        for (int j = 0; j < 3 && !outside; ++j) {
            float const vx = v[4 + j * 3];
            float const vz = v[4 + j * 3 + 2];
            float const ex = v[13 + j * 3];
            float const ez = v[13 + j * 3 + 2];
            // The sign tells the side of the edge in the x-z plane. A point exactly on an edge
            // counts as inside, so neighbouring faces leave no gap.
            outside = -ez * (x - vx) + (z - vz) * ex > 0.0f;
        }
        // A plane with no y component is vertical and has no single height at (x, z).
        if (outside || v[25] == 0.0f) continue;
        *height = -(v[24] * x + v[26] * z + v[27]) / v[25];
        return true;
    }
    return false;
}

bool clCourseRoad::Load(int courseId, std::string* error) {
    stCourse course;
    if (!LoadCourse(courseId, &course, error)) return false;
    Build(course);
    return true;
}

void clCourseRoad::Build(stCourse const& course) {
    m_course = course;
    m_ground = MakeCourseGroundFile(m_course, true);
    CourseLinePoints(m_course, &m_lineXyz, &m_lineOdometer);
}

double clCourseRoad::lineOdometer(int point) const {
    int const count = linePointCount();
    int const wrapped = ((point % count) + count) % count;
    return m_lineOdometer[static_cast<std::size_t>(wrapped)];
}

stRoadPoint clCourseRoad::linePoint(int point) const {
    int const count = linePointCount();
    std::size_t const at = static_cast<std::size_t>(((point % count) + count) % count) * 3;
    return {m_lineXyz[at], m_lineXyz[at + 1], m_lineXyz[at + 2]};
}

// Interpolates the left and right edge points between two rows, then blends from one to the other.
// Values of across outside 0..1 extend the same line beyond the edges.
stRoadPoint clCourseRoad::Across(double az, double across, double liftMm) const {
    std::vector<stSectionRow> const& rows = m_course.rows;
    double const a = Wrap(az, length());
    // The last row whose odometer is at most a, short of the final row.
    auto const after = std::upper_bound(rows.begin(), rows.end() - 1, a,
                                        [](double value, stSectionRow const& row) { return value < row.az; });
    std::size_t const i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (after - rows.begin()) - 1));
    // Capped at the last row but one so that q exists; the course needs at least two rows.
    stSectionRow const& p = rows[std::min(i, rows.size() - 2)];
    stSectionRow const& q = rows[std::min(i, rows.size() - 2) + 1];
    double const t = std::clamp((a - p.az) / (static_cast<double>(q.az) - p.az), 0.0, 1.0);
    auto const lerp = [t](double u, double v) { return u + (v - u) * t; };
    double const lx = lerp(p.x + p.latX * p.left, q.x + q.latX * q.left);
    double const lz = lerp(p.z + p.latZ * p.left, q.z + q.latZ * q.left);
    double const rx = lerp(p.x + p.latX * p.right, q.x + q.latX * q.right);
    double const rz = lerp(p.z + p.latZ * p.right, q.z + q.latZ * q.right);
    stRoadPoint point;
    point.x = static_cast<float>((lx + (rx - lx) * across) * DISPLAY_PER_MM);
    point.z = static_cast<float>((lz + (rz - lz) * across) * DISPLAY_PER_MM);
    point.y = static_cast<float>((lerp(p.y, q.y) + liftMm) * DISPLAY_PER_MM);
    return point;
}

// On failure the point still holds the position and height that Across gave.
bool clCourseRoad::OnGround(double az, double across, stRoadPoint* point) const {
    *point = Across(az, across);
    return GroundHeightAt(m_ground, point->x, point->z, &point->y);
}

}  // namespace nsToolkit
