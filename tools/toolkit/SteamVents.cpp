/*
 * Turns a table of course-line points and sideways offsets into vent positions, taking the road's
 * heading at each point from the step to the next one.
 */
#include "toolkit/SteamVents.h"

#include <cmath>
#include <cstddef>

namespace nsToolkit {

namespace {

struct stVent {
    int point;    // course-line point
    float right;  // metres across from the centre line
};
constexpr stVent VENTS[STEAM_VENT_AREAS][2] = {{{24, 2.5f}, {31, -3.0f}}, {{39, 3.0f}, {46, -2.5f}}};

}  // namespace

std::vector<std::array<float, 3>> SteamVentPositions(stCourse const& course, int area) {
    if (area < 0 || area >= STEAM_VENT_AREAS) return {};
    std::vector<float> xyz;
    std::vector<double> az;
    CourseLinePoints(course, &xyz, &az);
    std::size_t const points = xyz.size() / 3;
    std::vector<std::array<float, 3>> vents;
    for (stVent const& vent : VENTS[area]) {
        std::size_t const i = static_cast<std::size_t>(vent.point);
        if (i + 1 >= points) return {};
        float const* p = &xyz[i * 3];
        float const* q = &xyz[(i + 1) * 3];
        float const dx = q[0] - p[0];
        float const dz = q[2] - p[2];
        float const length = std::sqrt(dx * dx + dz * dz);
        // A repeated point has no heading, and the division below needs a length other than zero.
        if (length == 0.0f) return {};
        // Display units are 10 to the metre.
        float const side = vent.right * 10.0f / length;
        // (-dz, dx) is the heading turned a quarter in the ground plane; with the road heading
        // along +z, a right of 2.5 m moves x by -25 units.
        vents.push_back({p[0] - dz * side, p[1], p[2] + dx * side});
    }
    return vents;
}

}  // namespace nsToolkit
