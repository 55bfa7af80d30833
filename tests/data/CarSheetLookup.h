#pragma once

#include "effects/clCarSheetSection.h"

#include <array>
#include <string>

// The audits of the generated sheets read them by the car display's own section lookups.
namespace nsCarSheetLookup {

using clSection = clCarSheetSection;

// A tyre node's height once the display has lowered it for the tyre's scaling, so that a larger
// tyre still stands on the ground: the radius is 3.14 times the scaling.
inline float LoweredTireHeight(float nodeHeight, float scaling) {
    return nodeHeight - (scaling - 1.0f) * 3.14f;
}

}  // namespace nsCarSheetLookup
