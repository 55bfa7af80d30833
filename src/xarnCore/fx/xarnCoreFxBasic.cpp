#include "xarnCore/fx/xarnCoreFxBasic.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t C = XARN_FRAME_CHANNELS;

}  // namespace

int32_t xarnCoreFxMIX(float* out, float const* in, int32_t frames, void*) {
    int32_t const count = frames * C;
    for (int32_t k = 0; k < count; ++k) {
        out[k] += in[k];
    }
    return frames;
}

int32_t xarnCoreFxPTCH(float* out, float const* in, int32_t frames, void* instance) {
    XARN_FX_PTCH_PARAM const& param = *static_cast<XARN_FX_PTCH_PARAM const*>(instance);
    if (param.nOrigSamples == frames) {
        std::memcpy(out, in, sizeof(float) * C * static_cast<size_t>(frames));
        return frames;
    }
    int32_t const last = std::max(param.nOrigSamples - 1, 0);
    float c = param.fRemainder;
    for (int32_t i = 0; i < frames; ++i) {
        int32_t const n = std::min(static_cast<int32_t>(c), last);
        int32_t const next = std::min(n + 1, last);
        float const f = c - static_cast<float>(static_cast<int32_t>(c));
        float const g = 1.0f - f;
        float const* const a = in + n * C;
        float const* const b = in + next * C;
        float* const o = out + i * C;
        for (int32_t ch = 0; ch < C; ++ch) {
            o[ch] = g * a[ch] + f * b[ch];
        }
        c = c + param.fPitch;
    }
    return frames;
}

int32_t xarnCoreFxVOLP(float* out, float const* in, int32_t frames, void* instance) {
    XARN_FX_VOLP_PARAM& param = *static_cast<XARN_FX_VOLP_PARAM*>(instance);
    float step[C];
    float g[C];
    for (int32_t ch = 0; ch < C; ++ch) {
        step[ch] = (param.fVol[ch] - param.fLastVol[ch]) / static_cast<float>(frames);
        g[ch] = param.fLastVol[ch];
    }
    for (int32_t i = 0; i < frames; ++i) {
        for (int32_t ch = 0; ch < C; ++ch) {
            g[ch] = g[ch] + step[ch];
            out[i * C + ch] = g[ch] * in[i * C + ch];
        }
    }
    std::memcpy(param.fLastVol, param.fVol, sizeof param.fLastVol);
    return frames;
}

int32_t xarnCoreInternalFxVolume(float* out, float const* in, int32_t frames, void* instance) {
    XARN_INTERNALFX_VOLUME_PARAM& param = *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance);
    uint32_t const channels = std::clamp<uint32_t>(param.nNumChannels, 1, C);
    float const reciprocal = 1.0f / static_cast<float>(frames);
    for (uint32_t ch = 0; ch < channels; ++ch) {
        float target[C];
        float step[C];
        float g[C];
        for (int32_t s = 0; s < C; ++s) {
            target[s] = param.fVol * param.pfSpeakerVol[ch][s];
            step[s] = (target[s] - param.pfLastVol[ch][s]) * reciprocal;
            g[s] = param.pfLastVol[ch][s];
        }
        if (ch == 0) {
            for (int32_t i = 0; i < frames; ++i) {
                float const x = in[i * C];
                for (int32_t s = 0; s < C; ++s) {
                    g[s] = g[s] + step[s];
                    out[i * C + s] = g[s] * x;
                }
            }
        } else {
            for (int32_t i = 0; i < frames; ++i) {
                float const x = in[i * C + ch];
                for (int32_t s = 0; s < C; ++s) {
                    g[s] = g[s] + step[s];
                    out[i * C + s] += g[s] * x;
                }
            }
        }
        std::memcpy(param.pfLastVol[ch], target, sizeof target);
    }
    return frames;
}
