#pragma once

#include "toolkit/ModelWriter.h"

namespace nsToolkit {

// A model that uses every record of the container: two materials (one animated, naming textures
// in and out of range), two texture names, a node tree three deep with rigid and skinned meshes,
// a second coordinate set, both named-node tables and a bone table.
stModelDesc ExampleModel();
// A motion with two tracks, one- and three-value channels and components without channels.
stMotionDesc ExampleMotion();

}  // namespace nsToolkit
