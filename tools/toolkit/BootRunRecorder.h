#pragma once

#include "seq/boot/BootRunRecords.h"

#include <string>
#include <vector>

// The boot run's recorded laps, made from each course's geometry: the player car driven along the
// middle of the road for one whole lap from the start line, standing on the ground file's hit
// layer, with the camera behind and above it. The records are spaced alike on every course, so
// that the four runs together take about 42 s at 60 frames per second and every map area holds
// several played records. Deterministic.
namespace nsToolkit {

constexpr double BOOT_RUN_RECORD_SPACING = 4400.0;  // mm of road between two records

// The lap of course id 1..4; empty with the reason on failure.
std::vector<nsBoot::nsRun::stLogger> RecordBootRun(int course, std::string* error);

}  // namespace nsToolkit
