// The animated scenery moved to where the maps' scenery tables use it: each piece stands beside
// (or flies above) the middle of the course-line stretch its table names, computed from the course
// geometry sources. Named to run after the "models" and "models_animated" steps, whose pieces at
// the origin it replaces.
#include "datagen/AnimatedModels.h"
#include "datagen/DataGenerator.h"

#include "effects/MapOtherData.h"
#include "toolkit/CourseRoad.h"
#include "toolkit/ModelWriter.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nsToolkit::stRoadPoint;

struct stPlace {
    int courseId;
    char const* model;
    MapOther::stPointRange range;
    float side;    // units beyond the road edge; negative: on the left
    float height;  // units above the road (added to the model's own height)
};

constexpr float BESIDE = 40.0f;
constexpr float TRACKSIDE = 160.0f;
constexpr float AIRSHIP_HEIGHT = 260.0f;
constexpr float AIRPLANE_HEIGHT = 200.0f;

std::vector<stPlace> Places() {
    using namespace MapOther;
    std::vector<stPlace> places = {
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
        places.push_back({3, train.model, {train.first, train.end - 1}, i % 2 ? TRACKSIDE : -TRACKSIDE, 0.0f});
    }
    for (int i = 0; i < 8; ++i) {
        Sanfrancisco::stAirPlaneData const& plane = Sanfrancisco::AIRPLANE_DATA[i];
        places.push_back({3, plane.model, {plane.point, plane.point}, i % 2 ? BESIDE : -BESIDE, AIRPLANE_HEIGHT});
    }
    return places;
}

// The middle point of a range on a line of count points (wrapping over the start).
int Middle(MapOther::stPointRange range, int count) {
    int const span = range.first <= range.last ? range.last - range.first : count - range.first + range.last;
    return (range.first + span / 2) % count;
}

stRoadPoint Target(nsToolkit::clCourseRoad const& road, stPlace const& place) {
    double const az = road.lineOdometer(Middle(place.range, road.linePointCount()));
    double const width = 2.0 * road.course().source.width * nsToolkit::DISPLAY_PER_MM;
    double const beyond = place.side / width;
    double const across = place.side == 0.0f ? 0.5 : (place.side < 0.0f ? beyond : 1.0 + beyond);
    stRoadPoint point = road.Across(az, across);
    point.y += place.height;
    return point;
}

// Moves every top node by shift, and with them the motions' tracks of those nodes.
void Shift(nsToolkit::stModelDesc& model, std::vector<nsToolkit::stMotionDesc>& motions,
           std::array<float, 3> const& shift) {
    for (nsToolkit::stNodeDesc& node : model.topNodes) {
        for (int k = 0; k < 3; ++k) node.translation[k] += shift[k];
        for (nsToolkit::stMotionDesc& motion : motions) {
            for (nsToolkit::stTrackDesc& track : motion.tracks) {
                if (track.name != node.name) continue;
                for (int k = 0; k < 3; ++k) {
                    track.base[6 + k] += shift[k];
                    for (nsToolkit::stChannelDesc& channel : track.channels[6 + k]) {
                        std::size_t const stride = static_cast<std::size_t>(channel.valuesPerKey) + 1;
                        for (std::size_t at = 0; at + stride <= channel.keys.size(); at += stride) {
                            for (std::size_t v = 1; v < stride; ++v) channel.keys[at + v] += shift[k];
                        }
                    }
                }
            }
        }
    }
}

// A plain barrier of its own name standing at the point.
std::string Barrier(std::string const& path, stRoadPoint at) {
    nsToolkit::stModelDesc model;
    model.materials.emplace_back();
    nsToolkit::stNodeDesc node;
    node.name = path.substr(path.rfind('/') + 1, path.rfind('.') - path.rfind('/') - 1);
    node.translation = {at.x, at.y + 5.0f, at.z};
    node.scale = {30.0f, 10.0f, 6.0f};
    node.boundRadius = 20.0f;
    node.meshes.push_back(nsToolkit::MakeCubeMesh(0.5f, 0));
    model.topNodes.push_back(node);
    return nsToolkit::WriteModel(model);
}

bool WritePlaced(nsDataGen::stContext const& context, stPlace const& place, nsToolkit::clCourseRoad const& road) {
    stRoadPoint const target = Target(road, place);
    for (nsDataGen::stAnimatedModel const& entry : nsDataGen::AnimatedModels()) {
        if (entry.model != place.model) continue;
        nsToolkit::stModelDesc model = nsDataGen::AnimatedModelDesc(entry);
        std::vector<nsToolkit::stMotionDesc> motions;
        for (std::string const& motion : entry.motions) motions.push_back(nsDataGen::AnimatedMotionDesc(entry, motion));
        std::array<float, 3> const& rest = model.topNodes.front().translation;
        Shift(model, motions, {target.x - rest[0], target.y, target.z - rest[2]});
        if (!nsDataGen::WriteFile(context, entry.model, nsToolkit::WriteModel(model))) return false;
        for (std::size_t i = 0; i < motions.size(); ++i) {
            if (!nsDataGen::WriteFile(context, entry.motions[i], nsToolkit::WriteMotion(motions[i]))) return false;
        }
        return true;
    }
    return nsDataGen::WriteFile(context, place.model, Barrier(place.model, target));
}

bool WriteScenery(nsDataGen::stContext const& context) {
    std::vector<stPlace> const places = Places();
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::clCourseRoad road;
        std::string error;
        if (!road.Load(id, &error)) {
            std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
            return false;
        }
        for (stPlace const& place : places) {
            if (place.courseId == id && !WritePlaced(context, place, road)) return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_scenery", WriteScenery);
