#pragma once

#include "effects/CourseLightGroups.h"
#include "toolkit/CourseRoad.h"

#include <string>

// The lighting files of a course: the light sheet (car, map and sun lights), the street-light model
// whose group nodes hold the lamp positions, and the breakable objects' lighting rows.
namespace nsToolkit {

// The light sheet of course id 1..4: daylight with a high sun, New York at night.
std::string MakeLightSheet(int courseId);

// Lamp positions of a street-light group: one lamp beside the road at each course-line point of
// the group's range (across the start when the range's first point is above its last), on the
// side and at the offset along the road (under half the points' spacing) that the group's index
// gives. False when the range names a point that the course line does not have.
bool StreetLampPositions(clCourseRoad const& road, stPointNodeGroup const& group, int groupIndex,
                         std::vector<stRoadPoint>* lamps, std::string* error);

// The street-light model: one top node per group, named after it, whose unnamed children stand
// at the lamp positions. Empty, with the reason, when a group cannot be placed.
std::string MakeStreetLightModel(clCourseRoad const& road, stPointNodeGroup const* groups, int count,
                                 std::string* error);

// The breakable objects' lighting sheet with rows over consecutive stretches of the course line.
std::string MakeObjectLightingSheet(clCourseRoad const& road, int courseId, int rows);

}  // namespace nsToolkit
