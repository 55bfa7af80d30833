/*
 * Lists the scenery of the courses and turns each entry into a position and a direction.
 * SceneryTarget and SceneryHeading both start from the odometer of the range's middle line point,
 * so the two agree on the spot.
 */
#include "toolkit/CourseScenery.h"

#include <algorithm>
#include <cmath>

namespace nsToolkit {

namespace {

constexpr float BESIDE = 40.0f;
constexpr float TRACKSIDE = 160.0f;
constexpr float AIRSHIP_HEIGHT = 260.0f;
constexpr float AIRPLANE_HEIGHT = 200.0f;

// The middle point of a range on a line of count points (wrapping over the start).
int Middle(MapOther::stPointRange range, int count) {
    // A range whose first point is greater than its last runs over the start: 190 to 10 on 200
    // points spans 20, and its middle is point 0.
    int const span = range.first <= range.last ? range.last - range.first : count - range.first + range.last;
    return (range.first + span / 2) % count;
}

}  // namespace

std::vector<stSceneryPlace> SceneryPlaces() {
    using namespace MapOther;
    // Ranges include their last point, so table entries that name an exclusive end have 1 taken
    // off.
    std::vector<stSceneryPlace> places = {
        {1, Chicago::BARRICADE_MODEL, {0, Chicago::BARRICADE_HIDE_POINT - 1}, BESIDE, 0.0f},
        {1, Chicago::TRAIN_DATA.model, {Chicago::TRAIN_DATA.first, Chicago::TRAIN_DATA.end - 1}, -TRACKSIDE, 0.0f},
        {2, London::AIRSHIP_MODEL, {London::AIRSHIP_FRAME_LAP1_DATA[0].point, London::AIRSHIP_FRAME_LAP1_DATA[1].point - 1},
         0.0f, AIRSHIP_HEIGHT},
        {2, London::FRAME_MODEL, {London::FERRIS_WHEEL_AREA[1].first, London::FERRIS_WHEEL_AREA[1].end - 1}, TRACKSIDE,
         0.0f},
        {2, London::BARRICADE_MODEL[0], London::BARRICADE_RANGE[0], BESIDE, 0.0f},
        {2, London::BARRICADE_MODEL[1], London::BARRICADE_RANGE[1], -BESIDE, 0.0f},
        {4, NewYork::SEARCH_LIGHT_DATA[0].model, {NewYork::SEARCH_LIGHT_DATA[0].first, NewYork::SEARCH_LIGHT_DATA[0].last},
         BESIDE, 0.0f},
        {4, NewYork::SEARCH_LIGHT_DATA[1].model, {NewYork::SEARCH_LIGHT_DATA[1].first, NewYork::SEARCH_LIGHT_DATA[1].last},
         -BESIDE, 0.0f},
    };
    for (int i = 0; i < 3; ++i) {
        Sanfrancisco::stTrainData const& train = Sanfrancisco::TRAIN_DATA[i];
        // Even entries go to the left of the road, odd ones to the right.
        places.push_back({3, train.model, {train.first, train.end - 1}, i % 2 ? TRACKSIDE : -TRACKSIDE, 0.0f});
    }
    for (int i = 0; i < 8; ++i) {
        Sanfrancisco::stAirPlaneData const& plane = Sanfrancisco::AIRPLANE_DATA[i];
        // A range of one point, so its middle is that point.
        places.push_back({3, plane.model, {plane.point, plane.point}, i % 2 ? BESIDE : -BESIDE, AIRPLANE_HEIGHT});
    }
    return places;
}

stRoadPoint SceneryHeading(clCourseRoad const& road, stSceneryPlace const& place) {
    double const az = road.lineOdometer(Middle(place.range, road.linePointCount()));
    // The chord from 1 m before to 1 m after the spot; Across wraps both odometers, so this also
    // works at the loop's start.
    stRoadPoint const a = road.Across(az - 1000.0, 0.5), b = road.Across(az + 1000.0, 0.5);
    float const length = std::max(1e-6f, std::hypot(b.x - a.x, b.z - a.z));
    return {(b.x - a.x) / length, 0.0f, (b.z - a.z) / length};
}

stRoadPoint SceneryTarget(clCourseRoad const& road, stSceneryPlace const& place) {
    double const az = road.lineOdometer(Middle(place.range, road.linePointCount()));
    double const width = 2.0 * road.course().source.width * DISPLAY_PER_MM;
    // Turns the distance beyond the edge into a share of the road's width, the unit Across
    // expects. On a road 120 units wide, a side of 40 gives across 1.33 and -40 gives -0.33.
    double const beyond = place.side / width;
    double const across = place.side == 0.0f ? 0.5 : (place.side < 0.0f ? beyond : 1.0 + beyond);
    stRoadPoint point = road.Across(az, across);
    point.y += place.height;
    return point;
}

}  // namespace nsToolkit
