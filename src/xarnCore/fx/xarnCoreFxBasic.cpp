/*
 * Processes blocks of interleaved 8-float frames with SSE2: adding, resampling and applying gains.
 * The pitch functions interpolate linearly between two source frames at positions worked out from
 * the instance, which they only read; the volume functions ramp their gains across the block and
 * write the reached gains back for the next one. The mono variants write or read one consecutive
 * float per frame, so a single-channel sound can go from xarnCoreFxPitchMono to
 * xarnCoreInternalFxVolumeMono without full frames between.
 */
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

namespace {

// SSE2 has no minimum for signed 32-bit lanes, so the comparison's mask picks b where a is greater
// and a elsewhere.
__m128i Min32(__m128i a, __m128i b) {
    __m128i const greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

// Channel 0 only, four output frames at a time, into consecutive floats.
void PitchMono(float* out, float const* in, int32_t frames, int32_t last, float start, float step) {
    __m128 const startv = _mm_set1_ps(start);
    __m128 const stepv = _mm_set1_ps(step);
    __m128i const lastv = _mm_set1_epi32(last);
    __m128i const one = _mm_set1_epi32(1);
    int32_t i = 0;
    // Each round needs four whole frames; the loop after it does the up to three left over with
    // the same formula.
    for (; i + 4 <= frames; i += 4) {
        __m128 const index = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3)));
        __m128 const c = _mm_add_ps(startv, _mm_mul_ps(index, stepv));
        // Truncation splits a position into frame and fraction: start 0.25 and step 1.5 put output
        // frame 1 at 1.75, which gives 0.25 of source frame 1 plus 0.75 of frame 2.
        __m128i const whole = _mm_cvttps_epi32(c);
        __m128 const f = _mm_sub_ps(c, _mm_cvtepi32_ps(whole));
        alignas(16) int32_t n[4];
        alignas(16) int32_t next[4];
        // Both neighbours are held at the last source frame, so positions past the end repeat it
        // instead of reading beyond the input.
        _mm_store_si128(reinterpret_cast<__m128i*>(n), Min32(whole, lastv));
        _mm_store_si128(reinterpret_cast<__m128i*>(next), Min32(_mm_add_epi32(whole, one), lastv));
        __m128 const a = _mm_setr_ps(in[n[0] * C], in[n[1] * C], in[n[2] * C], in[n[3] * C]);
        __m128 const b = _mm_setr_ps(in[next[0] * C], in[next[1] * C], in[next[2] * C], in[next[3] * C]);
        __m128 const g = _mm_sub_ps(_mm_set1_ps(1.0f), f);
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(g, a), _mm_mul_ps(f, b)));
    }
    for (; i < frames; ++i) {
        float const c = start + static_cast<float>(i) * step;
        int32_t const whole = static_cast<int32_t>(c);
        float const f = c - static_cast<float>(whole);
        out[i] = (1.0f - f) * in[std::min(whole, last) * C] + f * in[std::min(whole + 1, last) * C];
    }
}

}  // namespace

int32_t xarnCoreFxPitchChannels(float* out, float const* in, int32_t frames, XARN_FX_PTCH_PARAM const& param,
                                int32_t channels) {
    // Equal counts mean a plain copy: fRemainder and fPitch are ignored, and all eight channels
    // are copied whatever channels says. out and in must not overlap, here or below.
    if (param.nOrigSamples == frames) {
        std::memcpy(out, in, sizeof(float) * C * static_cast<size_t>(frames));
        return frames;
    }
    // With nOrigSamples 0 this is 0, so in must still hold one readable frame.
    int32_t const last = std::max(param.nOrigSamples - 1, 0);
    // Output frame i reads the source at fRemainder + i * fPitch: positions are computed afresh
    // for every frame rather than summed up, which keeps them exact to a rounding and lets four
    // frames be worked at once.
    float const start = param.fRemainder;
    float const step = param.fPitch;
    for (int32_t i = 0; i < frames; ++i) {
        float const c = start + static_cast<float>(i) * step;
        int32_t const whole = static_cast<int32_t>(c);
        int32_t const n = std::min(whole, last);
        int32_t const next = std::min(whole + 1, last);
        float const f = c - static_cast<float>(whole);
        float const g = 1.0f - f;
        float const* const a = in + n * C;
        float const* const b = in + next * C;
        float* const o = out + i * C;
        if (channels >= C) {
            __m128 const gv = _mm_set1_ps(g);
            __m128 const fv = _mm_set1_ps(f);
            _mm_storeu_ps(o, _mm_add_ps(_mm_mul_ps(gv, _mm_loadu_ps(a)), _mm_mul_ps(fv, _mm_loadu_ps(b))));
            _mm_storeu_ps(o + 4, _mm_add_ps(_mm_mul_ps(gv, _mm_loadu_ps(a + 4)), _mm_mul_ps(fv, _mm_loadu_ps(b + 4))));
        } else {
            // Channels of out beyond the count keep their old contents.
            for (int32_t ch = 0; ch < channels; ++ch) {
                o[ch] = g * a[ch] + f * b[ch];
            }
        }
    }
    return frames;
}

int32_t xarnCoreFxPitchMono(float* out, float const* in, int32_t frames, XARN_FX_PTCH_PARAM const& param) {
    if (param.nOrigSamples == frames) {
        for (int32_t i = 0; i < frames; ++i) {
            out[i] = in[i * C];
        }
        return frames;
    }
    PitchMono(out, in, frames, std::max(param.nOrigSamples - 1, 0), param.fRemainder, param.fPitch);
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
        // The step is added before the gain is used, so the last frame plays at the target: from 0
        // to 1 over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
        g0 = _mm_add_ps(g0, step0);
        g1 = _mm_add_ps(g1, step1);
        _mm_storeu_ps(out + i * C, _mm_mul_ps(g0, _mm_loadu_ps(in + i * C)));
        _mm_storeu_ps(out + i * C + 4, _mm_mul_ps(g1, _mm_loadu_ps(in + i * C + 4)));
    }
    // Storing the target instead of the summed gain keeps rounding errors from building up from
    // block to block.
    std::memcpy(param.fLastVol, param.fVol, sizeof param.fLastVol);
    return frames;
}

namespace {

// The volume stage; with accumulate the result is added into the output instead of replacing it.
template <bool Accumulate>
void Volume(float* out, float const* in, int32_t frames, XARN_INTERNALFX_VOLUME_PARAM& param, int32_t inStride) {
    // A count of 0 is treated as one channel, and more than eight as eight.
    uint32_t const channels = std::clamp<uint32_t>(param.nNumChannels, 1, C);
    __m128 const reciprocal = _mm_set1_ps(1.0f / static_cast<float>(frames));
    __m128 const volume = _mm_set1_ps(param.fVol);
    for (uint32_t ch = 0; ch < channels; ++ch) {
        // Each input channel has a row of eight gains, one per output channel, and its own row of
        // last gains to ramp from.
        float* const lastRow = param.pfLastVol[ch];
        __m128 const target0 = _mm_mul_ps(volume, _mm_loadu_ps(param.pfSpeakerVol[ch]));
        __m128 const target1 = _mm_mul_ps(volume, _mm_loadu_ps(param.pfSpeakerVol[ch] + 4));
        __m128 g0 = _mm_loadu_ps(lastRow);
        __m128 g1 = _mm_loadu_ps(lastRow + 4);
        __m128 const step0 = _mm_mul_ps(_mm_sub_ps(target0, g0), reciprocal);
        __m128 const step1 = _mm_mul_ps(_mm_sub_ps(target1, g1), reciprocal);
        // Without Accumulate the first channel overwrites out and the later ones add to it, so out
        // needs no clearing. As out is filled before the later channels are read, it must not be
        // the same buffer as in.
        bool const add = Accumulate || ch != 0;
        for (int32_t i = 0; i < frames; ++i) {
            __m128 const x = _mm_set1_ps(in[i * inStride + ch]);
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
    Volume<false>(out, in, frames, *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance), C);
    return frames;
}

int32_t xarnCoreInternalFxVolumeMix(float* out, float const* in, int32_t frames, void* instance) {
    Volume<true>(out, in, frames, *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance), C);
    return frames;
}

int32_t xarnCoreInternalFxVolumeMono(float* out, float const* mono, int32_t frames, void* instance, bool accumulate) {
    XARN_INTERNALFX_VOLUME_PARAM& param = *static_cast<XARN_INTERNALFX_VOLUME_PARAM*>(instance);
    uint32_t const channels = param.nNumChannels;
    // The mono buffer has one float per frame, so a larger count would make Volume read the
    // following frames as channels. The caller's count is put back below; until then the instance
    // is altered, so no other thread may use it.
    param.nNumChannels = 1;
    if (accumulate) {
        Volume<true>(out, mono, frames, param, 1);
    } else {
        Volume<false>(out, mono, frames, param, 1);
    }
    param.nNumChannels = channels;
    return frames;
}
