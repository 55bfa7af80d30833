/*
 * Makes a boot run without driving: the car is set down at evenly spaced points along the middle
 * of a course's road. RecordBootRun loads the road and works out the spacing, then Record builds
 * the body, wheels and camera for one point from the road there and a little further on. No record
 * depends on the one before it.
 */
#include "toolkit/BootRunRecorder.h"

#include "common/MathUtil.h"
#include "game/CarTypeList.h"
#include "toolkit/CourseMap.h"
#include "toolkit/CourseRoad.h"

#include <cmath>

namespace nsToolkit {

namespace {

constexpr double MIDDLE = 0.5;          // across the road: 0 left edge, 1 right edge
constexpr double HEADING_LOOK = 2000.0;  // mm ahead that gives the car's heading
// The camera: behind the car, above it, looking at a point just above its roof.
constexpr float CAMERA_BEHIND = 60.0f;
constexpr float CAMERA_UP = 20.0f;
constexpr float TARGET_UP = 8.0f;

struct stV3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

stV3 Normalised(stV3 v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < 1.0e-6f) return {0.0f, 0.0f, 1.0f};
    return {v.x / length, v.y / length, v.z / length};
}

stV3 Cross(stV3 const& a, stV3 const& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Where OnGround finds nothing, the point comes from Across instead, so a caller gets a position
// in either case.
stRoadPoint RoadAt(clCourseRoad const& road, double az) {
    stRoadPoint point;
    if (!road.OnGround(az, MIDDLE, &point)) point = road.Across(az, MIDDLE);
    return point;
}

// Sets three of the row's four elements; the fourth keeps its value, which is why the matrices
// start as identity or as a copy of the body.
void SetRow(clMatrix44f* m, int row, stV3 const& v) {
    (*m)[row * 4] = v.x;
    (*m)[row * 4 + 1] = v.y;
    (*m)[row * 4 + 2] = v.z;
}

nsBoot::nsRun::stLogger Record(clCourseRoad const& road, double az, bool night) {
    stRoadPoint const at = RoadAt(road, az);
    stRoadPoint const ahead = RoadAt(road, az + HEADING_LOOK);
    stV3 const forward = Normalised({ahead.x - at.x, ahead.y - at.y, ahead.z - at.z});
    // For forward (0, 0, 1) this gives side (1, 0, 0) and then up (0, 1, 0). On a slope, side
    // stays level and up leans with the road; up needs no normalising, as forward and side are
    // perpendicular and of unit length.
    stV3 const side = Normalised(Cross({0.0f, 1.0f, 0.0f}, forward));
    stV3 const up = Cross(forward, side);

    nsBoot::nsRun::stLogger record;
    SInfoCarDisp& disp = record.disp;
    disp.bVisible = 1;
    disp.bHeadLight = night ? 1 : 0;
    disp.mBody = clMatrix44f::Identity();
    SetRow(&disp.mBody, 0, side);
    SetRow(&disp.mBody, 1, up);
    SetRow(&disp.mBody, 2, forward);
    SetRow(&disp.mBody, 3, {at.x, at.y, at.z});
    // The wheels at rest under the own entry's car: hubs in its model frame (front +z, display
    // units), the drawing matrices in the race engine's body frame, whose z axis points back.
    SConfigCarType const& type = CarTypeRow(nsBoot::nsRun::CHANGE_PARTS_LIST[0][0]);
    // Front pair, then rear pair; within a pair the second hub is the first mirrored in x.
    float const hubs[4][3] = {{type.fFront[0], type.fFront[1], type.fFront[2]},
                              {-type.fFront[0], type.fFront[1], type.fFront[2]},
                              {type.fRear[0], type.fRear[1], type.fRear[2]},
                              {-type.fRear[0], type.fRear[1], type.fRear[2]}};
    for (int w = 0; w < 4; ++w) {
        float const* const hub = hubs[w];
        clMatrix44f world = disp.mBody;
        // The hub's offset is measured along the car's own axes, so the wheels follow the road's
        // slope with the body.
        stV3 const place{at.x + hub[0] * side.x + hub[1] * up.x + hub[2] * forward.x,
                         at.y + hub[0] * side.y + hub[1] * up.y + hub[2] * forward.y,
                         at.z + hub[0] * side.z + hub[1] * up.z + hub[2] * forward.z};
        SetRow(&world, 3, place);
        disp.mWheel[w] = world;
        clMatrix44f draw = clMatrix44f::Identity();
        // The sign of z changes with the frame: a front hub, at +z in the model, is at -z here.
        SetRow(&draw, 3, {hub[0], hub[1], -hub[2]});
        disp.mWheelDraw[w] = draw;
    }
    // The heading without its slope keeps the camera 60 units behind on the ground and 20 above
    // the car, on hills too.
    stV3 const flat = Normalised({forward.x, 0.0f, forward.z});
    CreateLookAtMatrix(&record.camera, at.x - CAMERA_BEHIND * flat.x, at.y + CAMERA_UP, at.z - CAMERA_BEHIND * flat.z,
                       at.x, at.y + TARGET_UP, at.z, 0.0f, 1.0f, 0.0f);
    return record;
}

}  // namespace

std::vector<nsBoot::nsRun::stLogger> RecordBootRun(int course, std::string* error) {
    std::vector<nsBoot::nsRun::stLogger> records;
    if (course < 1 || course > nsBoot::nsRun::COURSE_COUNT) {
        *error = "no course " + std::to_string(course);
        return records;
    }
    clCourseRoad road;
    if (!road.Load(course, error)) return records;
    double const spacing = road.course().source.lineStep * 1000.0 * BOOT_RUN_RECORD_SPACING;  // mm
    // The count is rounded and the step worked out again from it, so the records divide the road
    // evenly: 10300 mm at a spacing of 1000 gives 10 records 1030 apart. The last one is a step
    // before the end.
    auto const count = static_cast<int>(std::lround(road.length() / spacing));
    double const step = road.length() / count;
    // Courses count from 1 and the table from 0; the range check above keeps the index valid.
    bool const night = MAP_CITIES[course - 1].night;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(Record(road, step * i, night));
    return records;
}

}  // namespace nsToolkit
