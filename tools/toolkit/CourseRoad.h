#pragma once

#include "toolkit/CourseGeometry.h"

#include <string>
#include <vector>

// A built course seen as a road to place things on: the section frames its ground file is made of,
// the ground file's hit layer (the road and kerbs the game stands cars on) and its course line.
// Everything placed beside or on the road is computed from here, so it follows the course source.
//
// Units: odometers in mm along the loop; positions in display units (x, y, z).
namespace nsToolkit {

struct stRoadPoint {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class clCourseRoad {
public:
    // Loads and builds course id 1..4 and its ground file; false with the reason on failure.
    bool Load(int courseId, std::string* error);
    // Takes an already built course.
    void Build(stCourse const& course);

    stCourse const& course() const { return m_course; }
    std::string const& ground() const { return m_ground; }
    double length() const { return m_course.source.length; }

    int linePointCount() const { return static_cast<int>(m_lineOdometer.size()); }
    double lineOdometer(int point) const;  // mm; the point is wrapped into the line
    stRoadPoint linePoint(int point) const;

    // The point across the road at odometer az (wrapped into the loop): across 0 is the left edge,
    // 1 the right edge (as seen driving). x and z follow the section chords the ground is made of;
    // y is the height of the road there plus lift (mm).
    stRoadPoint Across(double az, double across, double liftMm = 0.0) const;
    // The same point standing on the ground file's hit layer; false when no face holds it.
    bool OnGround(double az, double across, stRoadPoint* point) const;

private:
    stCourse m_course;
    std::string m_ground;
    std::vector<float> m_lineXyz;
    std::vector<double> m_lineOdometer;
};

// The height of the first face of a ground file's cell that holds (x, z), read the way the game
// reads it; false when none does or the file is too short for what it names.
bool GroundHeightAt(std::string const& groundFile, float x, float z, float* height);

}  // namespace nsToolkit
