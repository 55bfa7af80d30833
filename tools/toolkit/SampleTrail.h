#pragma once

#include "Zevi/Area/vxAreaRecords.h"

#include <string>

namespace nsToolkit {

// Drives the player car by its auto-pilot through the count-down and one race of `stage` (at
// 60 steps per second, the auto-pilot holding the course's reference pace), records the run
// with the race's trail sampler (up to 12 minutes) and saves it as a trail file at `path`. False, with the reason
// in *error, when the car does not reach the goal within the recording's time or saving fails.
bool WriteSampleTrail(vx::EStage stage, std::string const& path, std::string* error);
// The same with the auto-pilot holding pace times the reference pace (0.5 to 1.0; slower drivers
// take longer to the goal).
bool WriteSampleTrail(vx::EStage stage, std::string const& path, float pace, std::string* error);

}  // namespace nsToolkit
