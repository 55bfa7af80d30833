#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace nsXarnTest {

// Drives one codec's state area the way the mixer does, one request at a time.
struct CodecRun {
    XARN_CODEC_INFO const& info;
    alignas(16) uint8_t state[XARN_CODEC_STATE_SIZE] = {};
    XARN_CODEC_INITIAL_ATTR attr{};
    bool initialised = false;

    explicit CodecRun(XARN_CODEC_INFO const& codec) : info(codec) {}
    ~CodecRun() {
        if (initialised) {
            info.pQuitFunc(state);
        }
    }
    CodecRun(CodecRun const&) = delete;
    CodecRun& operator=(CodecRun const&) = delete;

    int32_t Init(std::vector<uint8_t> const& header, std::vector<uint8_t> const* body, bool stream) {
        int32_t const result = info.pInitFunc(state, header.data(), static_cast<uint32_t>(header.size()),
                                              body ? body->data() : nullptr,
                                              body ? static_cast<uint32_t>(body->size()) : 0, stream, &attr);
        initialised = result == XARNC_OK;
        return result;
    }

    // Requests frames; returns the delivered frames of channel `channel` as 16-bit values (the
    // float times 32768), and sets flag. The whole request is kept in `last`.
    std::vector<int32_t> Decode(int32_t frames, uint32_t& flag, int32_t channel = 0) {
        last.assign(static_cast<size_t>(frames) * XARN_FRAME_CHANNELS, 12345.0f);
        XARN_CODEC_RUNTIME_ATTR request{last.data(), frames};
        flag = XARN_DECODE_NORMAL;
        int32_t const got = info.pDecodeFunc(state, &request, &flag);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < got; ++i) {
            out.push_back(static_cast<int32_t>(std::lround(last[static_cast<size_t>(i) * XARN_FRAME_CHANNELS + channel] * 32768.0f)));
        }
        return out;
    }

    uint32_t Writable() { return info.pGetWritableStreamDataSizeFunc(state); }
    uint32_t Add(std::vector<uint8_t> const& data, uint32_t flag = 0) {
        return info.pAddStreamDataFunc(state, data.data(), static_cast<uint32_t>(data.size()), flag);
    }

    std::vector<float> last;
};

}  // namespace nsXarnTest
