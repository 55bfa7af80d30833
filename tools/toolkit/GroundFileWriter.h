#pragma once

#include <string>

namespace nsToolkit {

// A minimal ground-collision file: one grid cell of `halfSize` x 2 world units around the origin
// holding a flat ground at height `height` (two triangles, attribute 0, no walls), in the
// byte layout the game reads.
std::string MakeFlatGroundFile(float halfSize, float height);

}  // namespace nsToolkit
