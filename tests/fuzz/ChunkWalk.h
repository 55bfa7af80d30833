#pragma once

#include "xarnCore/codec/xarnCoreChunk.h"
#include "xarnCore/codec/xarnCoreCodecPCM.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Drives the chunk parser and the WAV and AIFF codecs over one input the way a voice would: walks
// every chunk, then (for "RIFF" and "FORM" inputs) initialises the codec on the input as a resident
// sound and decodes all of it. Returns whether the codec accepted the input.
namespace nsChunkWalk {

inline bool WalkSoundFile(uint8_t const* data, size_t size, uint32_t* hashOut = nullptr) {
    uint32_t hash = 0;
    // The walk of the stream layer and the codecs: advance by the parsed size until nothing is left.
    for (int32_t endian = 0; endian <= 1; ++endian) {
        int64_t remaining = static_cast<int64_t>(size);
        uint8_t const* p = data;
        while (remaining > 0) {
            uint32_t id = 0;
            uint32_t chunkSize = 0;
            int32_t parsed = 0;
            int32_t const length = remaining > INT32_MAX ? INT32_MAX : static_cast<int32_t>(remaining);
            xarnCoreChunkParse(p, length, endian, &id, &chunkSize, &parsed);
            if (parsed <= 0 || parsed > length) {
                __builtin_trap();  // the parser must always move on and never past the input
            }
            hash = hash * 31u + id + chunkSize;
            p += parsed;
            remaining -= parsed;
        }
    }
    if (size < 4 || size > UINT32_MAX) {
        return false;
    }
    bool const riff = std::memcmp(data, "RIFF", 4) == 0;
    bool const form = std::memcmp(data, "FORM", 4) == 0;
    if (!riff && !form) {
        return false;
    }
    // The codec keeps a pointer into the input: give it an exactly sized copy, so that a read
    // past the end is caught by the address sanitizer.
    std::vector<uint8_t> const input(data, data + size);
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    XARN_CODEC_INITIAL_ATTR attr{};
    int32_t const result = riff ? xarnCoreCodecWAVInit(state, input.data(), static_cast<uint32_t>(size), nullptr, 0,
                                                       false, &attr)
                                : xarnCoreCodecAIFFInit(state, input.data(), static_cast<uint32_t>(size), nullptr, 0,
                                                        false, &attr);
    if (result != XARNC_OK) {
        return false;
    }
    std::vector<float> frames(static_cast<size_t>(XARN_FRAME_CHANNELS) * 1024);
    uint32_t decoded = 0;
    for (int request = 0; request < 64; ++request) {
        XARN_CODEC_RUNTIME_ATTR run{frames.data(), 1024};
        uint32_t flag = 0;
        int32_t const got = (riff ? xarnCoreCodecPCMDecodeLE : xarnCoreCodecPCMDecodeBE)(state, &run, &flag);
        for (int32_t i = 0; i < got; ++i) {
            float const value = frames[static_cast<size_t>(i) * XARN_FRAME_CHANNELS];
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            hash = hash * 31u + bits;
        }
        decoded += static_cast<uint32_t>(got);
        if (flag != 0 || got == 0) {
            break;
        }
    }
    if (hashOut) {
        *hashOut = hash + decoded;
    }
    return true;
}

}  // namespace nsChunkWalk
