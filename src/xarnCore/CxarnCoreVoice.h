#pragma once

#include "xarnCore/common/xarnCoreRecords.h"

#include <cstdint>

// Operations on one voice record. API callers use them from any thread; PostProcess runs on the
// mixer thread after each period.
class CxarnCoreVoice {
public:
    // Test-and-set of the acquired mark under the device lock; on success the record is reset
    // (volume 1, pitch 1, 48000 Hz, empty effect slots). The caller gives it its unique ID.
    static bool Take(XARN_VOICE_PARAM* voice);
    // Marks the voice for release; the mixer thread completes it. False when it was not acquired.
    static bool Release(XARN_VOICE_PARAM* voice);

    static int32_t SubmitBuffer(XARN_VOICE_PARAM* voice, uint32_t codec, void const* header, uint32_t headerSize,
                                void const* body, uint32_t bodySize, bool stream);
    static void Play(XARN_VOICE_PARAM* voice);
    static void Stop(XARN_VOICE_PARAM* voice);
    static void Pause(XARN_VOICE_PARAM* voice, bool pause);
    static bool IsPlaying(XARN_VOICE_PARAM const* voice);
    static bool IsPaused(XARN_VOICE_PARAM const* voice);
    static bool IsFinished(XARN_VOICE_PARAM const* voice);
    static bool IsReleased(XARN_VOICE_PARAM const* voice, uint32_t uniqueID);

    // Rate = pitch * sample rate / 48000, limited to 0.01..4.0.
    static void SetPitch(XARN_VOICE_PARAM* voice, float pitch);
    static float GetPitch(XARN_VOICE_PARAM const* voice);
    static void SetSpeakerVolumeChannel(XARN_VOICE_PARAM* voice, float const* volumes, int32_t count, int32_t channel);
    static void SetSpeakerVolumeSingle(XARN_VOICE_PARAM* voice, float volume, int32_t speaker, int32_t channel);
    static void SetFx(XARN_VOICE_PARAM* voice, int32_t slot, uint32_t fxID, void* param);
    static void ClearFx(XARN_VOICE_PARAM* voice);

    static uint32_t GetWritableStreamDataSize(XARN_VOICE_PARAM* voice);
    static uint32_t AddStreamData(XARN_VOICE_PARAM* voice, void const* data, uint32_t size, uint32_t flag);

    static void PostProcess(XARN_VOICE_PARAM* voice);
};
