// The animated scenery moved to where the maps' scenery tables use it: each piece stands beside
// (or flies above) the middle of the course-line stretch its table names, computed from the course
// geometry sources. Named to run after the "models" and "models_animated" steps, whose pieces at
// the origin it replaces.
#include "datagen/AnimatedModels.h"
#include "datagen/DataGenerator.h"

#include "toolkit/CourseScenery.h"
#include "toolkit/ModelWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nsToolkit::stRoadPoint;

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

// Turns a pair of values (x, z) by yaw about the vertical axis, as a node rotation does: a node's
// z axis ends up along (sin yaw, 0, cos yaw).
void Turn(float yaw, float& x, float& z) {
    float const c = std::cos(yaw), s = std::sin(yaw);
    float const turnedX = x * c + z * s;
    z = -x * s + z * c;
    x = turnedX;
}

// The horizontal moves of a track, turned by yaw about the node's rest position. A track that moves
// along one of x and z gets the other with the same key times; one whose two channels have keys
// at different times is left straight.
void TurnTrack(nsToolkit::stTrackDesc& track, float yaw) {
    std::vector<nsToolkit::stChannelDesc>& xs = track.channels[6];
    std::vector<nsToolkit::stChannelDesc>& zs = track.channels[8];
    track.base[4] += yaw;
    float const restX = track.base[6], restZ = track.base[8];
    Turn(yaw, track.base[6], track.base[8]);
    if (xs.size() > 1 || zs.size() > 1 || (xs.empty() && zs.empty())) return;
    if (xs.empty() || zs.empty()) {
        nsToolkit::stChannelDesc const& given = xs.empty() ? zs.front() : xs.front();
        if (given.valuesPerKey != 1) return;
        nsToolkit::stChannelDesc other = given;
        for (std::size_t at = 0; at + 2 <= other.keys.size(); at += 2) other.keys[at + 1] = xs.empty() ? restX : restZ;
        (xs.empty() ? xs : zs).push_back(other);
    }
    std::vector<float>& x = xs.front().keys;
    std::vector<float>& z = zs.front().keys;
    if (x.size() != z.size() || xs.front().valuesPerKey != 1 || zs.front().valuesPerKey != 1) return;
    for (std::size_t at = 0; at + 2 <= x.size(); at += 2) {
        if (x[at] != z[at]) return;
    }
    for (std::size_t at = 0; at + 2 <= x.size(); at += 2) Turn(yaw, x[at + 1], z[at + 1]);
}

// Turns the top nodes (about the origin) and their tracks by yaw; a model whose motions turn it
// (the wheel, the search lights) keeps its own heading, so that its turning stays about its axis.
void TurnAll(nsToolkit::stModelDesc& model, std::vector<nsToolkit::stMotionDesc>& motions, float yaw) {
    for (nsToolkit::stMotionDesc const& motion : motions) {
        for (nsToolkit::stTrackDesc const& track : motion.tracks) {
            for (int k = 3; k < 6; ++k) {
                if (!track.channels[static_cast<std::size_t>(k)].empty()) return;
            }
        }
    }
    for (nsToolkit::stNodeDesc& node : model.topNodes) {
        node.rotation[1] += yaw;
        Turn(yaw, node.translation[0], node.translation[2]);
        for (nsToolkit::stMotionDesc& motion : motions) {
            for (nsToolkit::stTrackDesc& track : motion.tracks) {
                if (track.name == node.name) TurnTrack(track, yaw);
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

bool WritePlaced(nsDataGen::stContext const& context, nsToolkit::stSceneryPlace const& place, nsToolkit::clCourseRoad const& road) {
    stRoadPoint const target = nsToolkit::SceneryTarget(road, place);
    for (nsDataGen::stAnimatedModel const& entry : nsDataGen::AnimatedModels()) {
        if (entry.model != place.model) continue;
        nsToolkit::stModelDesc model = nsDataGen::AnimatedModelDesc(entry);
        std::vector<nsToolkit::stMotionDesc> motions;
        for (std::string const& motion : entry.motions) motions.push_back(nsDataGen::AnimatedMotionDesc(entry, motion));
        // Movers along z run along the course, movers along x cross it.
        stRoadPoint const heading = nsToolkit::SceneryHeading(road, place);
        TurnAll(model, motions, std::atan2(heading.x, heading.z));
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
    std::vector<nsToolkit::stSceneryPlace> const places = nsToolkit::SceneryPlaces();
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::clCourseRoad road;
        std::string error;
        if (!road.Load(id, &error)) {
            std::fprintf(stderr, "[DATAGEN] %s\n", error.c_str());
            return false;
        }
        for (nsToolkit::stSceneryPlace const& place : places) {
            if (place.courseId == id && !WritePlaced(context, place, road)) return false;
        }
    }
    return true;
}

}  // namespace

DATAGEN_STEP("tracks_scenery", WriteScenery);
