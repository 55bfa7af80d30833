#include "xarnCore/fx/xarnCoreFxBasic.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace {

constexpr int32_t C = XARN_FRAME_CHANNELS;

}  // namespace

int32_t xarnCoreFxMIX(float* out, float const* in, int32_t frames, void*) {
    int32_t const count = frames * C;
    for (int32_t k = 0; k < count; k += 4) {
        _mm_storeu_ps(out + k, _mm_add_ps(_mm_loadu_ps(out + k), _mm_loadu_ps(in + k)));
    }
    return frames;
}

int32_t xarnCoreFxPitchChannels(float* out, float const* in, int32_t frames, XARN_FX_PTCH_PARAM const& param,
                                int32_t channels) {
    if (param.nOrigSamples == frames) {
        std::memcpy(out, in, sizeof(float) * C * static_cast<size_t>(frames));
        return frames;
    }
    int32_t const last = std::max(param.nOrigSamples - 1, 0);
    float const step = param.fPitch;
    float c = param.fRemainder;
    if (channels == 1) {
        for (int32_t i = 0; i < frames; ++i) {
            int32_t const whole = static_cast<int32_t>(c);
            int32_t const n = std::min(whole, last);
            int32_t const next = std::min(whole + 1, last);
            float const f = c - static_cast<float>(whole);
            out[i * C] = (1.0f - f) * in[n * C] + f * in[next * C];
            c = c + step;
        }
        return frames;
    }
    for (int32_t i = 0; i < frames; ++i) {
        int32_t const whole = static_cast<int32_t>(c);
        int32_t const n = std::min(whole, last);
        int32_t const next = std::min(whole + 1, last);
        float const f = c - static_cast<float>(whole);
        float const g = 1.0f - f;
        float const* const a = in + n * C;
        float const* const b = in + next * C;
        float* const o = out + i * C;
        if (channels == C) {
            __m128 const gv = _mm_set1_ps(g);
            __m128 const fv = _mm_set1_ps(f);
            _mm_storeu_ps(o, _mm_add_ps(_mm_mul_ps(gv, _mm_loadu_ps(a)), _mm_mul_ps(fv, _mm_loadu_ps(b))));
            _mm_storeu_ps(o + 4, _mm_add_ps(_mm_mul_ps(gv, _mm_loadu_ps(a + 4)), _mm_mul_ps(fv, _mm_loadu_ps(b + 4))));
        } else {
            for (int32_t ch = 0; ch < channels; ++ch) {
                o[ch] = g * a[ch] + f * b[ch];
            }
        }
        c = c + step;
    }
    return frames;
}

int32_t xarnCoreFxPTCH(float* out, float const* in, int32_t frames, void* instance) {
    return xarnCoreFxPitchChannels(out, in, frames, *static_cast<XARN_FX_PTCH_PARAM const*>(instance), C);
}

int32_t xarnCoreFxVOLP(float* out, float const* in, int32_t frames, void* instance) {
    XARN_FX_VOLP_PARAM& param = *static_cast<XARN_FX_VOLP_PARAM*>(instance);
    float const count = static_cast<float>(frames);
    __m128 const last0 = _mm_loadu_ps(param.fLastVol);
    __m128 const last1 = _mm_loadu_ps(param.fLastVol + 4);
    __m128 const step0 = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(param.fVol), last0), _mm_set1_ps(count));
    __m128 const step1 = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(param.fVol + 4), last1), _mm_set1_ps(count));
    __m128 g0 = last0;
    __m128 g1 = last1;
    for (int32_t i = 0; i < frames; ++i) {
        g0 = _mm_add_ps(g0, step0);
        g1 = _mm_add_ps(g1, step1);
        _mm_storeu_ps(out + i * C, _mm_mul_ps(g0, _mm_loadu_ps(in + i * C)));
        _mm_storeu_ps(out + i * C + 4, _mm_mul_ps(g1, _mm_loadu_ps(in + i * C + 4)));
    }
    std::memcpy(param.fLastVol, param.fVol, sizeof param.fLastVol);
    return frames;
}

namespace {

// The volume stage; with accumulate the result is added into the output instead of replacing it.
template <bool Accumulate>
void Volume(float* out, float const* in, int32_t frames, XARN_INTERNALFX_VOLUME_PARAM& param) {
    uint32_t const channels = std::clamp<uint32_t>(param.nNumChannels, 1, C);
    __m128 const reciprocal = _mm_set1_ps(1.0f / static_cast<float>(frames));
    __m128 const volume = _mm_set1_ps(param.fVol);
    for (uint32_t ch = 0; ch < channels; ++ch) {
        float* const lastRow = param.pfLastVol[ch];
        __m128 const target0 = _mm_mul_ps(volume, _mm_loadu_ps(param.pfSpeakerVol[ch]));
        __m128 const target1 = _mm_mul_ps(volume, _mm_loadu_ps(param.pfSpeakerVol[ch] + 4));
        __m128 g0 = _mm_loadu_ps(lastRow);
        __m128 g1 = _mm_loadu_ps(lastRow + 4);
        __m128 const step0 = _mm_mul_ps(_mm_sub_ps(target0, g0), reciprocal);
        __m128 const step1 = _mm_mul_ps(_mm_sub_ps(target1, g1), reciprocal);
        bool const add = Accumulate || ch != 0;
        for (int32_t i = 0; i < frames; ++i) {
            __m128 const x = _mm_set1_ps(in[i * C + ch]);
            g0 = _mm_add_ps(g0, step0);
            g1 = _mm_add_ps(g1, step1);
            __m128 y0 = _mm_mul_ps(g0, x);
            __m128 y1 = _mm_mul_ps(g1, x);
            if (add) {
                y0 = _mm_add_ps(_mm_loadu_ps(out + i * C), y0);
                y1 = _mm_add_ps(_mm_loadu_ps(out + i * C + 4), y1);
            }
            _mm_storeu_ps(out + i * C, y0);
            _mm_storeu_ps(out + i * C + 4, y1);
        }
        _mm_storeu_ps(lastRow, target0);
        _mm_storeu_ps(lastRow + 4, target1);
    }
}

}  // namespace

int32_t xarnCoreInternalFxVolume(float* out, float const* in, int32_t frames, void* instance) {
    Volume<false>(out, in, frames, *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance));
    return frames;
}

int32_t xarnCoreInternalFxVolumeMix(float* out, float const* in, int32_t frames, void* instance) {
    Volume<true>(out, in, frames, *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance));
    return frames;
}
