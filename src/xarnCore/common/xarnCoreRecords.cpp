/*
 * Puts bus and voice records into their idle state by storing defaults field by field. A voice
 * contains a bus record, so the voice reset calls the bus one for that part. Most stores are
 * relaxed; clearing the effect codes and the acquired mark uses release, so a thread that reads
 * the new value with acquire also sees the writes made before it.
 */
#include "xarnCore/common/xarnCoreRecords.h"

void XarnBusParamInit(XARN_BUS_PARAM& bus, uint32_t id) {
    bus.nID = id;
    bus.nBusNo.store(0, std::memory_order_relaxed);
    bus.nFxBusNo.store(0, std::memory_order_relaxed);
    bus.fVol.store(1.0f, std::memory_order_relaxed);
    bus.fFxVol.store(0.0f, std::memory_order_relaxed);
    for (int32_t slot = 0; slot < XARN_NUM_FX_SLOTS; ++slot) {
        // The code, whose 0 marks the slot as empty, is cleared ahead of the instance pointer, the
        // reverse of the order for filling a slot.
        bus.nFxID[slot].store(0, std::memory_order_release);
        bus.pFxParam[slot].store(nullptr, std::memory_order_relaxed);
    }
}

void XarnVoiceParamReset(XARN_VOICE_PARAM& voice, bool keepAcquired) {
    for (float& sample : voice.fLastSamples) {
        sample = 0.0f;
    }
    for (auto& row : voice.fLastVol) {
        for (float& gain : row) {
            gain = 0.0f;
        }
    }
    voice.fRemainder = 0.0f;
    voice.nGetStatus.store(XARN_STATUS_STOPPED, std::memory_order_relaxed);
    voice.nFlag.store(0, std::memory_order_relaxed);
    voice.nPlaySamples.store(0, std::memory_order_relaxed);
    voice.nPlayFrames.store(0, std::memory_order_relaxed);
    voice.nGetLoopCnt.store(0, std::memory_order_relaxed);
    // Passing the record's own nID back keeps the voice's identity while the rest of the bus part
    // returns to its defaults.
    XarnBusParamInit(voice.BusParam, voice.BusParam.nID);
    // A caller that still owns the voice passes keepAcquired, since clearing the mark gives the
    // voice up.
    if (!keepAcquired) {
        voice.blAcquired.store(false, std::memory_order_release);
    }
    voice.blAutoRelease.store(false, std::memory_order_relaxed);
    voice.blStream = false;
    voice.blBgm.store(false, std::memory_order_relaxed);
    voice.nUniqueID.store(0, std::memory_order_relaxed);
    voice.nSetStatus.store(XARN_STATUS_STOPPED, std::memory_order_relaxed);
    voice.pBuffer = nullptr;
    voice.nBufferSize = 0;
    voice.nCodecID.store(0, std::memory_order_relaxed);
    voice.nNumChannels.store(0, std::memory_order_relaxed);
    voice.nSamplesPerSec.store(0, std::memory_order_relaxed);
    voice.nSetLoopCnt.store(0, std::memory_order_relaxed);
    voice.nPauseCnt.store(0, std::memory_order_relaxed);
    for (auto& row : voice.fSpeakerVol) {
        for (auto& gain : row) {
            gain.store(0.0f, std::memory_order_relaxed);
        }
    }
    voice.fPitch.store(0.0f, std::memory_order_relaxed);
    voice.pCallbackFunc.store(nullptr, std::memory_order_relaxed);
    voice.pCallbackArg.store(nullptr, std::memory_order_relaxed);
    voice.pFinishCallbackFunc.store(nullptr, std::memory_order_relaxed);
    voice.pFinishCallbackArg.store(nullptr, std::memory_order_relaxed);
    voice.pLoopCallbackFunc.store(nullptr, std::memory_order_relaxed);
    voice.pLoopCallbackArg.store(nullptr, std::memory_order_relaxed);
}
