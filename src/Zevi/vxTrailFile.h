#pragma once

#include "Zevi/vxSSampleInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The byte image of a trail file: a header with the list of areas the run entered, the samples as
// 48 delta-coded byte planes, and a byte-sum checksum. All numbers little-endian.
namespace vx {

constexpr uint32_t TRAIL_VERSION = 0x00100115;         // the version that is written
constexpr uint32_t TRAIL_VERSION_091203 = 0x00091203;  // older: no start offset, no reserved words
constexpr float TRAIL_START_OFS_091203 = 8.17f;        // s, start offset assumed for the older version

// What a trail file holds.
struct STrailContent {
    uint32_t nVersion = TRAIL_VERSION;
    std::vector<int32_t> areaIds;                 // in the order the run entered them
    int32_t eStage = 0;
    uint32_t nBranchSeed = 0;
    float fRunTime = 0.0f;                        // s
    float fStartOfs = 0.0f;                       // s
    float fSampleSec = 0.0f;                      // s
    std::vector<SSampleInfo091028> samples;
};

// Bytes of a file of the current version with n areas and m samples: 48 + 4n + 48m.
int64_t TrailFileSize(int64_t areas, int64_t samples);

// The file image of `content` in the current version (whatever content.nVersion says).
std::vector<uint8_t> EncodeTrailFile(STrailContent const& content);

// Reads a file image of either version. Refuses, with a one-line reason in *error, a file whose
// size disagrees with its counts, a bad checksum, an unknown version, an area id that names no
// course area (in the list or in a sample), an empty area list, fewer than two samples, a sample
// interval that is not a positive number, a sample with a value that is not a finite number, or a
// sample whose angle order is not 4. On refusal *out
// is left unchanged.
bool DecodeTrailFile(uint8_t const* data, std::size_t size, STrailContent* out, std::string* error);

// True when `id` names one of the course areas of the area table.
bool TrailAreaIdIsKnown(int32_t id);

}  // namespace vx
