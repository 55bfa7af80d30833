#pragma once

#include "seq/boot/BootRunRecords.h"

#include <string>
#include <vector>

// The boot run's recorded laps, made from each course's geometry: the player car driven along the
// middle of the road for one whole lap from the start line, standing on the ground file's hit
// layer, with the camera behind and above it. A played step (ten records) covers 1.2 course-line
// points, so that the scene's line tracking, which moves at most two points a frame, keeps up with
// the car and every map area holds played records; the four runs together take about 41 s at 60
// frames per second. Deterministic.
namespace nsToolkit {

constexpr double BOOT_RUN_RECORD_SPACING = 0.12;  // course-line point spacings between two records

// The lap of course id 1..4; empty with the reason on failure.
std::vector<nsBoot::nsRun::stLogger> RecordBootRun(int course, std::string* error);

}  // namespace nsToolkit
