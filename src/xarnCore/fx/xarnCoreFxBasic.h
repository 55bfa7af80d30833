#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

// The mixer's building blocks, all on frames of 8 floats; they work on 4-float vectors.

// "MIX ": output += input.
int32_t xarnCoreFxMIX(float* out, float const* in, int32_t frames, void* instance);
// "PTCH" (XARN_FX_PTCH_PARAM): a plain copy when nOrigSamples equals frames, else linear
// interpolation, output frame i at source position fRemainder + i * fPitch; never reads input
// frames at or beyond nOrigSamples.
int32_t xarnCoreFxPTCH(float* out, float const* in, int32_t frames, void* instance);
// "PTCH" on the first `channels` channels only (the others of the output are left as they are):
// the mixer's pitch stage for a voice, whose volume stage reads no further channels.
int32_t xarnCoreFxPitchChannels(float* out, float const* in, int32_t frames, XARN_FX_PTCH_PARAM const& param,
                                int32_t channels);
// "PTCH" on channel 0 only, written as `frames` consecutive floats (the mixer's path for a mono
// voice, whose volume stage then reads them with xarnCoreInternalFxVolumeMono).
int32_t xarnCoreFxPitchMono(float* out, float const* in, int32_t frames, XARN_FX_PTCH_PARAM const& param);
// "VOLP" (XARN_FX_VOLP_PARAM): each channel's gain ramps from fLastVol to fVol, reaching fVol on
// the last frame; fLastVol becomes fVol.
int32_t xarnCoreFxVOLP(float* out, float const* in, int32_t frames, void* instance);
// The speaker-matrix stage every voice passes through (XARN_INTERNALFX_VOLUME_PARAM): each source
// channel's gains to the 8 speakers ramp from the last gains to volume times the matrix.
int32_t xarnCoreInternalFxVolume(float* out, float const* in, int32_t frames, void* param);
// The volume stage followed by "MIX " in one pass: the result is added into the output.
int32_t xarnCoreInternalFxVolumeMix(float* out, float const* in, int32_t frames, void* param);
// The volume stage of a mono source given as `frames` consecutive floats; with accumulate the
// result is added into the output.
int32_t xarnCoreInternalFxVolumeMono(float* out, float const* mono, int32_t frames, void* param, bool accumulate);
