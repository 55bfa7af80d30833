#pragma once

#include <string>
#include <vector>

// The finish camera's path files: a record count, then per frame the eye and target points in the
// own car's frame (display units) and the roll in degrees, all little-endian.
namespace nsToolkit {

struct stCameraKey {
    float eye[3] = {};
    float target[3] = {};
    float roll = 0.0f;
};

std::string WriteCameraPath(std::vector<stCameraKey> const& keys);

// A path of `frames` records (60 per second) that circles the car: it starts behind the car,
// turns `turns` times round it while it rises and comes closer, looking at a point above the
// car's centre, with a gentle roll.
std::vector<stCameraKey> CircleCameraPath(int frames, float turns, float startRadius, float endRadius,
                                          float startHeight, float endHeight, float rollDegrees);

}  // namespace nsToolkit
