/*
 * Writes the text of a course's lighting sheets and the binary model that places its street lamps.
 * One table row per course feeds both sheets: the light sheet prints it unchanged, while the
 * breakable objects' sheet varies its map light stretch by stretch. Lamp places come from the
 * course road: each group's range of line points becomes a list of positions, which then become
 * child nodes of that group. The functions keep no state between calls and need no set order; the
 * sheets end each line with a carriage return and a line feed.
 */
#include "toolkit/CourseLights.h"

#include "toolkit/ModelWriter.h"

#include <cmath>
#include <cstdio>

namespace nsToolkit {

namespace {

constexpr double LAMP_HEIGHT = 6000.0;     // mm above the road
// Applied as a fraction across the road, where 0 and 1 are the edges: lamps stand at -0.06 or
// 1.06, so a wider road also puts them farther from its edge.
constexpr double LAMP_OUTSIDE = 0.06;      // of the road's width, beyond its edge

struct stSheetLight {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float direction[3];
};

// In the table below, sun repeats the direction of map for each course, so a change to one usually
// belongs in the other too. Directions are written as they stand, not scaled to unit length.
struct stCourseLighting {
    stSheetLight player0;  // direction relative to the camera
    stSheetLight player1;
    stSheetLight map;      // direction in the world
    float sun[3];
};

// By course id - 1. The sun stands high over the three day courses; New York has a low moon.
stCourseLighting const LIGHTING[4] = {
    {{{0.36f, 0.36f, 0.38f}, {0.86f, 0.84f, 0.78f}, {0.6f, 0.6f, 0.58f}, {0.3f, 0.8f, 0.2f}},
     {{0.0f, 0.0f, 0.0f}, {0.22f, 0.24f, 0.3f}, {0.0f, 0.0f, 0.0f}, {-0.4f, 0.6f, -0.3f}},
     {{0.46f, 0.46f, 0.48f}, {0.76f, 0.74f, 0.68f}, {0.2f, 0.2f, 0.2f}, {0.3f, 0.9f, 0.3f}},
     {0.3f, 0.9f, 0.3f}},
    {{{0.4f, 0.4f, 0.42f}, {0.72f, 0.72f, 0.74f}, {0.4f, 0.4f, 0.42f}, {-0.2f, 0.8f, 0.3f}},
     {{0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.22f}, {0.0f, 0.0f, 0.0f}, {0.4f, 0.5f, -0.3f}},
     {{0.5f, 0.5f, 0.52f}, {0.64f, 0.64f, 0.66f}, {0.15f, 0.15f, 0.15f}, {-0.25f, 0.92f, 0.2f}},
     {-0.25f, 0.92f, 0.2f}},
    {{{0.34f, 0.34f, 0.34f}, {0.9f, 0.86f, 0.76f}, {0.7f, 0.68f, 0.6f}, {0.25f, 0.85f, -0.1f}},
     {{0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.28f}, {0.0f, 0.0f, 0.0f}, {-0.5f, 0.5f, 0.2f}},
     {{0.44f, 0.44f, 0.44f}, {0.8f, 0.77f, 0.68f}, {0.25f, 0.25f, 0.24f}, {0.2f, 0.95f, -0.3f}},
     {0.2f, 0.95f, -0.3f}},
    {{{0.12f, 0.12f, 0.16f}, {0.3f, 0.32f, 0.42f}, {0.3f, 0.3f, 0.36f}, {0.2f, 0.5f, 0.4f}},
     {{0.0f, 0.0f, 0.0f}, {0.35f, 0.3f, 0.22f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.7f, -0.4f}},
     {{0.14f, 0.14f, 0.2f}, {0.26f, 0.28f, 0.38f}, {0.1f, 0.1f, 0.12f}, {-0.5f, 0.45f, 0.6f}},
     {-0.5f, 0.45f, 0.6f}},
};

// Four fixed decimals keep float rounding out of the sheet: 0.36f prints as 0.3600.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The array reference accepts exactly three floats, matching the three parameter columns of
// TITLES.
std::string Row(std::string const& key, float const (&v)[3]) {
    return key + "," + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + "\r\n";
}

std::string Block(char const* name, stSheetLight const& light) {
    return std::string("<<") + name + ">>\r\n" + Row("Ambient", light.ambient) + Row("Diffuse", light.diffuse) +
           Row("Specular", light.specular) + Row("Direction", light.direction) + "<<end-" + name + ">>\r\n";
}

std::string const TITLES = "Name,Param1,Param2,Param3\r\n";

}  // namespace

std::string MakeLightSheet(int courseId) {
    // The mask keeps the index inside the table for any id: 1 to 4 give 0 to 3, while 5 wraps to 0
    // and 0 wraps to 3.
    stCourseLighting const& l = LIGHTING[(courseId - 1) & 3];
    std::string out = "<<player>>\r\n" + TITLES + Block("light0", l.player0) + Block("light1", l.player1) +
                      "<<end-player>>\r\n";
    // The map has a single light, so its rows stand directly in the section, without the named
    // inner block that each player light gets.
    out += "<<map>>\r\n" + TITLES + Row("Ambient", l.map.ambient) + Row("Diffuse", l.map.diffuse) +
           Row("Specular", l.map.specular) + Row("Direction", l.map.direction) + "<<end-map>>\r\n";
    out += "<<other-param>>\r\n" + TITLES + Row("SunVector", l.sun) + "<<end-other-param>>\r\n";
    return out;
}

bool StreetLampPositions(clCourseRoad const& road, stPointNodeGroup const& group, int groupIndex,
                         std::vector<stRoadPoint>* lamps, std::string* error) {
    int const count = road.linePointCount();
    // This also rejects every group when the line has no points, so the division and the remainder
    // below never see a zero count. On failure lamps keeps its old contents.
    if (group.first < 0 || group.last < 0 || group.first >= count || group.last >= count) {
        *error = std::string("street-light group ") + group.name + " runs past the course line's " +
                 std::to_string(count) + " points";
        return false;
    }
    lamps->clear();
    double const step = road.length() / count;
    // Groups over the same stretch stand on alternate sides and an eighth of a step apart.
    double const along = step * (groupIndex % 4) / 8.0;
    // Side and offset together repeat every four groups. Indexes 0 and 2 share one side at 0 and
    // 2/8 of a step, 1 and 3 the other at 1/8 and 3/8; index 4 would coincide with index 0 over
    // the same stretch.
    double const across = groupIndex % 2 == 0 ? -LAMP_OUTSIDE : 1.0 + LAMP_OUTSIDE;
    // Steps from first to last, both ends included in the loop. With 100 points, a range from 98
    // to 2 gives 100 - 98 + 2 = 4, hence lamps at points 98, 99, 0, 1 and 2; equal ends give one
    // lamp.
    int const span = group.first <= group.last ? group.last - group.first : count - group.first + group.last;
    for (int k = 0; k <= span; ++k) {
        int const point = (group.first + k) % count;
        lamps->push_back(road.Across(road.lineOdometer(point) + along, across, LAMP_HEIGHT));
    }
    return true;
}

std::string MakeStreetLightModel(clCourseRoad const& road, stPointNodeGroup const* groups, int count,
                                 std::string* error) {
    stModelDesc model;
    model.materials.push_back(stMaterialDesc());
    for (int i = 0; i < count; ++i) {
        std::vector<stRoadPoint> lamps;
        // The position in the array serves as the group index, so reordering the groups moves
        // their lamps. One group that fails discards the whole model.
        if (!StreetLampPositions(road, groups[i], i, &lamps, error)) {
            return std::string();
        }
        stNodeDesc group;
        group.name = groups[i].name;
        for (stRoadPoint const& lamp : lamps) {
            stNodeDesc node;
            node.translation = {lamp.x, lamp.y, lamp.z};
            node.boundCentre = node.translation;
            group.children.push_back(node);
        }
        model.topNodes.push_back(group);
    }
    return WriteModel(model);
}

std::string MakeObjectLightingSheet(clCourseRoad const& road, int courseId, int rows) {
    stCourseLighting const& l = LIGHTING[(courseId - 1) & 3];
    std::string out = "<<break_obj_lighting>>\r\nName";
    // These titles must keep the order of the values written below: sixteen numbers from the
    // array, then the two line points.
    for (char const* title :
         {"R_target_buf", "G_target_buf", "B_target_buf", "A_target_buf", "R_diffuse", "G_diffuse", "B_diffuse",
          "A_diffuse", "R_specular", "G_specular", "B_specular", "A_specular", "X_position", "Y_position",
          "Z_position", "W_position", "start_point", "end_point"}) {
        out += std::string(",") + title;
    }
    out += "\r\n";
    int const points = road.linePointCount();
    for (int i = 0; i < rows; ++i) {
        // Each stretch is a little warmer or cooler than the map light, lit from its own side.
        double const shade = 0.85 + 0.3 * ((i * 7) % 5) / 4.0;
        // Runs through 0, 0.12, 0.08, 0.04 while shade runs through 0.85, 1.0, 1.15, 0.925, 1.075.
        // Cycles of four and five rows make a pair of values recur only after 20 rows.
        double const warm = ((i * 3) % 4) * 0.04;
        double const angle = 6.283185307179586 * i / rows;
        double const dx = std::cos(angle) * 0.5;
        double const dz = std::sin(angle) * 0.5;
        // The horizontal part has length 0.5 and the height is the root of 0.75, so the direction
        // leans 60 degrees above the horizon in each row and only its bearing turns.
        double const norm = std::sqrt(dx * dx + 0.75 + dz * dz);
        // Bright courses need the upper limit: in row 17 of course 3, diffuse red is 0.8 * 1.15 +
        // 0.12 = 1.04 and is written as 1.
        auto const c = [](double v) { return std::fmin(1.0, std::fmax(0.0, v)); };
        double const values[16] = {
            c(l.map.ambient[0] * shade + warm), c(l.map.ambient[1] * shade),
            c(l.map.ambient[2] * shade - warm * 0.5), 1.0,
            c(l.map.diffuse[0] * shade + warm), c(l.map.diffuse[1] * shade),
            c(l.map.diffuse[2] * shade - warm * 0.5), 1.0,
            0.0, 0.0, 0.0, 1.0,
            dx / norm, std::sqrt(0.75) / norm, dz / norm, 0.0,
        };
        out += std::to_string(i) + "_target_num";
        for (double v : values) {
            out += "," + Num(v);
        }
        // Each stretch ends just before the next one starts, so rounding leaves no gap or overlap:
        // 100 points in 3 rows give 0 to 32, 33 to 65 and 66 to 99.
        int const first = points * i / rows;
        int const last = points * (i + 1) / rows - 1;
        out += "," + std::to_string(first) + "," + std::to_string(last) + "\r\n";
    }
    out += "<<end_break_obj_lighting>>\r\n";
    return out;
}

}  // namespace nsToolkit
