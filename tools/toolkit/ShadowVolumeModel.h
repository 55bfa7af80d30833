#pragma once

#include "toolkit/ModelWriter.h"

namespace nsToolkit {

// A closed shadow volume: a box of the given half size around its origin, every face wound
// counter-clockwise seen from outside, in one node with one material.
stModelDesc MakeShadowVolumeModel(float halfSize);

}  // namespace nsToolkit
