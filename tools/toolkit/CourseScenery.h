#pragma once

#include "effects/MapOtherData.h"
#include "toolkit/CourseRoad.h"

#include <vector>

// Where the maps' animated scenery stands: each piece beside (or above) the middle of the
// course-line stretch its scenery table names, computed from a built course so that it follows
// the course source. The map keeps its blocks clear of these spots.
namespace nsToolkit {

struct stSceneryPlace {
    int courseId;
    char const* model;
    MapOther::stPointRange range;
    float side;    // display units beyond the road edge; negative: on the left; 0: over the centre
    float height;  // display units above the road (added to the model's own height)
};

constexpr float SCENERY_CLEARING = 450.0f;  // display units kept free of blocks round each spot

std::vector<stSceneryPlace> SceneryPlaces();

// The spot on the course: the road point beside the middle of the range, lifted by the height.
stRoadPoint SceneryTarget(clCourseRoad const& road, stSceneryPlace const& place);

// The unit horizontal direction of travel along the course at the spot (y 0).
stRoadPoint SceneryHeading(clCourseRoad const& road, stSceneryPlace const& place);

}  // namespace nsToolkit
