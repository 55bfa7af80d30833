#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The authored city courses. A course source (tools/courses/<city>.course) describes one closed
// centre line of straights and arcs with heights, road widths and the zones of the side tables;
// BuildCourse turns it into the sampled rows and side tables the race engine compiles in, and the
// writers below make the engine's table source, the ground files and the course line from the
// same result, so that every description of a course agrees.
//
// Units: the source is in metres and degrees; the built course in the engine's millimetres.
namespace nsToolkit {

struct stCourseSegment {
    bool arc = false;
    bool free = false;          // a straight whose length is solved to close the loop
    double length = 0.0;        // m (straights)
    double radius = 0.0;        // m (arcs)
    double angle = 0.0;         // degrees, positive turning right (arcs)
    double endHeight = 0.0;     // m at the segment's end (grade changes are rounded off)
    int wallLeft = 0;           // wall kind beside the segment (0 none, 1, 2)
    int wallRight = 0;
    int kerbLeft = 0;           // raised kerb over this many sections from the segment's start
    int kerbRight = 0;
    int zebraLeft = 0;          // rumble-strip zones spread over the segment
    int zebraRight = 0;
    int zebraLeft3 = 0;         // zones whose band widens halfway (three rows each)
    int zebraRight3 = 0;
    int signId = 0;             // road sign shown ahead of the segment
    double signLead = 0.0;      // m before the segment's start
    bool tunnel = false;        // course-line attributes
    bool bright = false;
    int sourceLine = 0;
};

struct stCourseSurface {
    bool left = true;
    double start = 0.0;         // m
    double end = 0.0;           // m
    int kind = 0;
    double latStart = 0.0;      // mm
    double latEnd = 0.0;        // mm
};

struct stCourseSource {
    std::string name;
    int courseId = 0;
    double length = 0.0;        // mm, the whole loop
    int sections = 0;
    double startZ = 0.0;        // mm, row 0's centre
    double startX = 0.0;
    double startY = 0.0;
    double lateralZ = 0.0;      // row 0's lateral direction (normalised when built)
    double lateralX = 0.0;
    double firstSection = 0.0;  // mm, length of section 0
    double width = 0.0;         // mm from the centre to each edge
    float bankHeight = 85.0f;   // mm, kerb height
    double kerbWidth = 1000.0;  // mm, kerb band inside the road edge
    double zebraWidth = 700.0;  // mm, rumble-strip band inside the road edge
    double lineStep = 50.0;     // m between course-line points
    double speedFirst = 0.0;    // mm, key of the second target-speed row
    int speedRows = 0;          // target-speed rows including the terminator
    double speedLimit = 0.0;    // mm/s, cruising target speed of the plain column
    double rivalPace = 1.0;     // the CPU rivals' columns' cruising speed, relative to their default
    double speedStart = 0.0;    // mm/s, target speed of the rows up to speedFirst; 0: no own speed
    std::vector<stCourseSegment> segments;
    std::vector<double> joints;          // m
    std::vector<stCourseSurface> surfaces;
    // Snow-covered stretches (m along the loop, start and end): the ground faces there carry the
    // attribute the car effects read as snow. They change nothing the race engine reads.
    std::vector<std::pair<double, double>> snow;
    // Leaf-covered stretches (m along the loop): the ground faces there carry the attribute the car
    // effects read as dead leaves. They change nothing the race engine reads.
    std::vector<std::pair<double, double>> leaves;
};

struct stBankRow { int32_t section; float latStart, latEnd, height; int32_t kind; };
struct stSurfaceRow { float az, latStart, latEnd; int32_t kind; };
struct stZebraRow { float az, latStart, latEnd; uint8_t outside; };
struct stZoneRow { float start, end; int32_t value; };
struct stSpeedRow { float az, x, speed[6]; };
struct stSignRow { float start, end; int32_t sign, jct; };
struct stSectionRow { float az, z, x, latZ, latX, left, right, y, latY, invRadius; };

// A solved segment: where it starts on the loop and in the world.
struct stPlacedSegment {
    stCourseSegment segment;
    double startAZ = 0.0;       // mm
    double length = 0.0;        // mm
    double startZ = 0.0, startX = 0.0;  // mm
    double heading = 0.0;       // radians; travel = (x: cos, z: sin)
    double startHeight = 0.0;   // mm
    int firstSection = 0;       // first section wholly or partly inside the segment
};

struct stCourse {
    stCourseSource source;
    std::vector<stPlacedSegment> placed;
    std::vector<stSectionRow> rows;          // sections + 1
    std::vector<stBankRow> bankLeft, bankRight;
    std::vector<stSurfaceRow> surfaceLeft, surfaceRight;
    std::vector<stZebraRow> zebraLeft, zebraRight;
    std::vector<float> joints;
    std::vector<stZoneRow> wallLeft, wallRight;
    std::vector<stSpeedRow> speeds;
    std::vector<stSignRow> signs;

    // The exact centre line at an odometer (mm, wrapped into the loop): world z, x, y.
    void CentreAt(double az, double* z, double* x, double* y) const;
    // The segment that holds the odometer.
    stPlacedSegment const& SegmentAt(double az) const;
    // How far the rounded height profile lies above the straight grades at an odometer (mm).
    double VerticalCurve(double az) const;
};

bool ParseCourseSource(std::string const& text, stCourseSource* source, std::string* error);
bool LoadCourseSource(std::string const& path, stCourseSource* source, std::string* error);
bool BuildCourse(stCourseSource const& source, stCourse* course, std::string* error);

// The directory of the authored course sources in this checkout, and the four city stems.
std::string CourseSourceDir();
extern char const* const COURSE_STEMS[4];

// Loads and builds the source of course id 1..4 (Chicago, London, San Francisco, New York).
bool LoadCourse(int courseId, stCourse* course, std::string* error);

// The engine's compiled-in tables of one course as C++ source.
std::string WriteCourseTableSource(stCourse const& course);

// One display unit is 100 mm.
constexpr double DISPLAY_PER_MM = 0.01;

// The ground file of a course: road and kerbs, plus the walls on the hit layer.
std::string MakeCourseGroundFile(stCourse const& course, bool withWalls);

// The ground's triangles of sections first to end - 1 as the ground file holds them (display
// units, vertex by vertex); wall faces are marked.
struct stCourseTriangle {
    float xyz[9];
    bool wall;
};
std::vector<stCourseTriangle> CourseTriangles(stCourse const& course, int first, int end, bool withWalls);

// The course line file and its attribute table (tunnel and bright-building ranges).
std::string MakeCourseLineFile(stCourse const& course);
std::string MakeCourseLineTable(stCourse const& course);
// The runs of consecutive course-line points that carry an attribute (0 tunnel, 1 bright building),
// as first and last point, in driving order.
std::vector<std::pair<int, int>> CourseLineRuns(stCourse const& course, int attribute);
// The course line's points in display units (x, y, z each) and their odometers (mm).
void CourseLinePoints(stCourse const& course, std::vector<float>* xyz, std::vector<double>* az);

}  // namespace nsToolkit
