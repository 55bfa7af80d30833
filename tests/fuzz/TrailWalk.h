#pragma once

#include "Zevi/vxCSampler.h"
#include "Zevi/vxTrailFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one input as a trail file the way a target car does, and when the reader accepts it
// exercises the playback lookups over the whole trail and a little beyond both ends. Returns
// whether the reader accepted the input.
namespace nsTrailWalk {

inline bool WalkTrailFile(uint8_t const* data, std::size_t size) {
    vx::STrailContent content;
    std::string error;
    if (!vx::DecodeTrailFile(data, size, &content, &error)) {
        if (error.empty()) {
            __builtin_trap();  // every refusal says why
        }
        return false;
    }
    vx::CSampler sampler;
    sampler.pSampleAry = content.samples;
    sampler.nSampleMax = sampler.nSampleNum = static_cast<int32_t>(content.samples.size());
    sampler.fSampleSec = content.fSampleSec;
    sampler.SetAreaPtAry();
    float const length = sampler.fSampleSec * static_cast<float>(sampler.nSampleNum);
    float sum = sampler.GetMaxSpeed() + sampler.GetLastOdo();
    for (int k = -2; k <= 34; ++k) {
        float const t = length * static_cast<float>(k) / 32.0f;
        sum += sampler.GetSample(t).Odo + sampler.GetdOdo(t) + sampler.GetdPX(t);
    }
    vx::CSampler copy;
    copy.Copy(sampler);
    return copy.nSampleNum == sampler.nSampleNum || sum != sum;
}

}  // namespace nsTrailWalk
