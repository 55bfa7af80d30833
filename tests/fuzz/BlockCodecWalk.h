#pragma once

#include "xarnCore/codec/xarnCoreCodecIS14.h"
#include "xarnCore/codec/xarnCoreCodecVAG.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Drives the "VAG " and "IS14" codecs over one input the way a voice would: once as a resident
// sound (the input is the header, the data inside it) and once as a stream fed through a small
// ring, each for at most `requests` decode requests. Returns whether the codec accepted the input as
// a resident sound.
namespace nsBlockCodecWalk {

constexpr int32_t kRequestFrames = 700;  // not a multiple of a block or a frame
constexpr int kRequests = 40;            // enough for every corpus sound, bounded for looping ones
// A fuzz run decodes only the start of a sound: its header and first blocks are where the inputs
// differ, and ten times the requests would cost ten times the executions.
constexpr int kFuzzRequests = 4;

inline void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

// Decodes up to `requests` requests; every value must be a number and delivery within the request.
inline void Play(XARN_CODEC_INFO const& codec, void* state, bool stream, std::vector<uint8_t> const& feed,
                 int requests) {
    std::vector<float> frames(static_cast<size_t>(XARN_FRAME_CHANNELS) * kRequestFrames);
    size_t fed = 0;
    for (int request = 0; request < requests; ++request) {
        if (stream && fed < feed.size()) {
            uint32_t const room = codec.pGetWritableStreamDataSizeFunc(state);
            uint32_t const size = static_cast<uint32_t>(std::min<size_t>(room, feed.size() - fed));
            bool const last = fed + size == feed.size();
            uint32_t const added = codec.pAddStreamDataFunc(state, feed.data() + fed, size, last ? XARN_STREAM_DATA_LAST : 0);
            Check(added == size || added == 0);
            fed += added;
        }
        XARN_CODEC_RUNTIME_ATTR run{frames.data(), kRequestFrames};
        uint32_t flag = 0;
        int32_t const got = codec.pDecodeFunc(state, &run, &flag);
        Check(got >= 0 && got <= kRequestFrames);
        for (float const v : frames) {
            Check(v == v);
        }
        if (flag == XARN_DECODE_FINISHED) {
            break;
        }
    }
}

inline bool WalkVagFor(uint8_t const* data, size_t size, int requests) {
    if (size > UINT32_MAX) {
        return false;
    }
    // The codec reads the data in place: an exactly sized copy lets the sanitizer see overreads.
    std::vector<uint8_t> const input(data, data + size);
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    XARN_CODEC_INITIAL_ATTR attr{};
    bool const accepted =
        xarnCoreCodecVAGInit(state, input.data(), static_cast<uint32_t>(size), nullptr, 0, false, &attr) == XARNC_OK;
    if (accepted) {
        Play(g_xarnCoreCodecInfoVAG, state, false, {}, requests);
        xarnCoreCodecVAGQuit(state);
    }
    if (size >= XARN_VAG_HEADER_SIZE) {
        std::vector<uint8_t> ring(3 * XARN_VAG_BLOCK_BYTES + 5);
        std::vector<uint8_t> const feed(input.begin() + XARN_VAG_HEADER_SIZE, input.end());
        if (xarnCoreCodecVAGInit(state, input.data(), XARN_VAG_HEADER_SIZE, ring.data(),
                                 static_cast<uint32_t>(ring.size()), true, &attr) == XARNC_OK) {
            Play(g_xarnCoreCodecInfoVAG, state, true, feed, requests);
            xarnCoreCodecVAGQuit(state);
        }
    }
    return accepted;
}

inline bool WalkIS14For(uint8_t const* data, size_t size, int requests) {
    if (size > UINT32_MAX) {
        return false;
    }
    std::vector<uint8_t> const input(data, data + size);
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    XARN_CODEC_INITIAL_ATTR attr{};
    bool const accepted =
        xarnCoreCodecIS14Init(state, input.data(), static_cast<uint32_t>(size), nullptr, 0, false, &attr) == XARNC_OK;
    if (accepted) {
        Check(attr.nNumChannels >= 1 && attr.nNumChannels <= XARN_FRAME_CHANNELS);
        Play(g_xarnCoreCodecInfoIS14, state, false, {}, requests);
        xarnCoreCodecIS14Quit(state);
    }
    // As a stream: the frames of the "sdat" chunk go through a ring of three coded frames.
    XarnIS14Format format;
    if (xarnCoreIS14ParseHeader(input.data(), static_cast<uint32_t>(size), &format) && format.pData) {
        std::vector<uint8_t> ring(3 * static_cast<size_t>(format.nBlockAlign) + 3);
        std::vector<uint8_t> const feed(format.pData, format.pData + std::min<size_t>(format.nDataSize,
                                                                                     input.data() + size - format.pData));
        if (xarnCoreCodecIS14Init(state, input.data(), static_cast<uint32_t>(size), ring.data(),
                                  static_cast<uint32_t>(ring.size()), true, &attr) == XARNC_OK) {
            Play(g_xarnCoreCodecInfoIS14, state, true, feed, requests);
            xarnCoreCodecIS14Quit(state);
        }
    }
    return accepted;
}

// The whole walk, as the corpus replay runs it.
inline bool WalkVag(uint8_t const* data, size_t size) { return WalkVagFor(data, size, kRequests); }
inline bool WalkIS14(uint8_t const* data, size_t size) { return WalkIS14For(data, size, kRequests); }

}  // namespace nsBlockCodecWalk
