#pragma once

#include "toolkit/CourseRoad.h"

#include <string>
#include <vector>

// The traffic lines of a course, laid out from its spawn rows so that new traffic appears ahead of
// the player and drives towards it. Lines that a course's candidate table uses together share
// their spacing and run in lanes of their own on the oncoming side of the road.
namespace nsToolkit {

// Units: mm along the road.
constexpr double TRAFFIC_LEAD = 30000.0;        // a spawn point ahead of the furthest player point
constexpr double TRAFFIC_MAX_AHEAD = 3600000.0; // nor further ahead of any, along the road
constexpr double TRAFFIC_MIN_STEP = 5000.0;     // between consecutive points
constexpr double TRAFFIC_END_STEP = 50000.0;    // before the first and after the last spawn point
constexpr double TRAFFIC_TAIL_BEHIND = 300000.0;  // the line ends this far behind the player

// The points of each line (display units), by line index 0 (A) to 5 (F); lines the course does
// not use are empty. False with the reason when the spawn rows cannot be met on this road.
bool LayTrafficLines(clCourseRoad const& road, int courseIndex, std::vector<std::vector<stRoadPoint>>* lines,
                     std::string* error);

// The line model: a group node per non-empty line ("Line_A", ...) whose children are its points
// ("a_1", "a_2", ... in order).
std::string MakeTrafficLineModel(std::vector<std::vector<stRoadPoint>> const& lines);

}  // namespace nsToolkit
