#pragma once

#include "seq/clProductCamera.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads one input as a finish-camera path file the way the race sequences do, then resamples an
// accepted path to 30 and 20 frames per second; a refusal must say why and leave no record, the
// records and the bytes after them make up the input, and a resampled path is never longer than
// the file's. Returns whether the reader accepted the input.
namespace nsCamPathWalk {

inline bool WalkCameraPath(uint8_t const* data, std::size_t size) {
    std::vector<clProductCamera::stCamData> records;
    std::string error;
    std::size_t extra = 0;
    if (!clProductCamera::Decode(data, size, &records, &error, &extra)) {
        if (error.empty() || !records.empty()) {
            __builtin_trap();
        }
        return false;
    }
    if (clProductCamera::HEADER_SIZE + clProductCamera::RECORD_SIZE * records.size() + extra != size) {
        __builtin_trap();
    }
    for (float const step : {2.0f, 3.0f}) {
        if (clProductCamera::Resample(records, step).size() > records.size()) {
            __builtin_trap();
        }
    }
    return true;
}

}  // namespace nsCamPathWalk
