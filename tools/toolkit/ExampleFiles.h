#pragma once

#include "toolkit/ModelWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace nsToolkit {

// A model that uses every record of the container: two materials (one animated, naming textures
// in and out of range), two texture names, a node tree three deep with rigid and skinned meshes,
// a second coordinate set, both named-node tables and a bone table.
stModelDesc ExampleModel();
// A motion with two tracks, one- and three-value channels and components without channels.
stMotionDesc ExampleMotion();

}  // namespace nsToolkit

namespace nsToolkit {

// The sample tree's textured test model: a cube with a DXT1 texture and a translucent glowing
// lid with a DXT5 texture, its textures and a motion that turns it once, as (path under the run
// directory, bytes) pairs.
std::vector<std::pair<std::string, std::string>> SampleCubeFiles();

constexpr char const* SAMPLE_CUBE_DIR = "data/model/test/sample_cube/";

}  // namespace nsToolkit
