#pragma once

#include <vector>

namespace nsToolkit {

// A point on a city's road as the race engine's course tracker places it: world position and the
// height the engine's tyres touch there (road and raised kerbs), in display units (engine
// millimetres x 0.01).
struct stTrackedRoadPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float odometer = 0.0f;  // mm along the course's first area
    float lateral = 0.0f;   // PX, mm right of the centre
    // The touched heights 100 mm to the left and to the right: where they differ from y by a
    // kerb's height, the point lies within 100 mm of the kerb's edge.
    float yBeside[2] = {0.0f, 0.0f};
};

// `count` points of city 1..4 spread evenly along its loop, each at a lateral position across the
// road (between 3 % and 97 % of the width from the left edge, drawn from a fixed sequence), placed
// by the engine's course tracker.
std::vector<stTrackedRoadPoint> CourseRoadPoints(int city, int count);

}  // namespace nsToolkit
