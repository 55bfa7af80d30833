#pragma once

#include "toolkit/CourseGeometry.h"

#include <array>
#include <vector>

// The street vents of New York's steam: where the steam's placement models put their emitters and
// where the city map lays a vent plate, all on the stretch between course-line points 20 and 50
// where the steam acts.
namespace nsToolkit {

constexpr int STEAM_VENT_COURSE = 4;  // New York
constexpr int STEAM_VENT_AREAS = 2;   // placement models area4 and area5

// The vents of a placement model (0: area4, 1: area5), in display units: on the course line's
// point, moved across the road (right of the line is positive). Empty for another area, or when a
// point is missing or repeats its successor.
std::vector<std::array<float, 3>> SteamVentPositions(stCourse const& course, int area);

}  // namespace nsToolkit
