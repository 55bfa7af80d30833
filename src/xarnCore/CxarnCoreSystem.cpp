/*
 * Holds the memory behind the mixer and sets the order in which its parts start, run and stop.
 * Init builds the records, fills the codec and effect registries and then starts the device, whose
 * thread calls ProcessPeriod; InitOffline starts the mixer itself and leaves those calls to its
 * caller. A period mixes first, then settles the voices, reports the frame and raises the frame
 * count. Meanwhile other threads may take voices through AcquireVoice, meeting the mixer thread in
 * atomics. Release stops the mixing before it frees what the mixing reads.
 */
#include "xarnCore/CxarnCoreSystem.h"

#include "xarnCore/CxarnCoreVoice.h"
#include "xarnCore/codec/xarnCoreCodec.h"
#include "xarnCore/common/xarnCoreHeap.h"
#include "xarnCore/fx/xarnCoreFx.h"
#include "xarnCore/xarnCoreMain.h"

#include <cstring>
#include <new>

CxarnCoreSystem g_xarnCoreSystem;

namespace {

// At 256 frames per period and 48000 Hz, 46 periods last about 245 ms, so the published average
// and maximum change about four times a second.
constexpr uint32_t STATISTICS_PERIODS = 46;

}  // namespace

// Clearing the block gives null pointers and zero counts, so AcquireVoice returns -1 before Init
// instead of reading a record.
CxarnCoreSystem::CxarnCoreSystem() {
    std::memset(static_cast<void*>(&m_Param), 0, sizeof m_Param);
    m_Device.SetSystem(this);
}

// Resets the counters and builds the records while no mixer thread runs yet. m_nNextUniqueID is
// left alone: ids continue across a Release and a new Init, so an id kept from the earlier run
// does not match a new voice.
bool CxarnCoreSystem::InitRecords(int32_t voices, int32_t buses, int32_t fxBuses) {
    m_Param.nNumVoices = voices;
    m_Param.nNumBuses = buses;
    m_Param.nNumFxBuses = fxBuses;
    m_Param.nFrameCnt.store(0, std::memory_order_relaxed);
    m_nSearchPosition.store(0, std::memory_order_relaxed);
    m_nDroppedVoiceCnt.store(0, std::memory_order_relaxed);
    m_nAcquiredVoiceCnt.store(0, std::memory_order_relaxed);
    m_nProcessTime.store(0, std::memory_order_relaxed);
    m_nProcessTimeAverage.store(0, std::memory_order_relaxed);
    m_nProcessTimeMax.store(0, std::memory_order_relaxed);
    m_nProcessTimeSum = 0;
    m_nProcessTimeCount = 0;
    m_nProcessTimeRunningMax = 0;

    // One block holds the codec states of all voices; voice v uses the XARN_CODEC_STATE_SIZE bytes
    // that start at XARN_CODEC_STATE_SIZE * v.
    m_Param.pCodecParam = static_cast<uint8_t*>(xarnCoreHeapAllocAlign(16, XARN_CODEC_STATE_SIZE * voices));
    void* const voiceMemory = xarnCoreHeapAllocAlign(16, static_cast<uint32_t>(sizeof(XARN_VOICE_PARAM) * voices));
    void* const busMemory = xarnCoreHeapAllocAlign(16, static_cast<uint32_t>(sizeof(XARN_BUS_PARAM) * buses));
    void* const fxBusMemory = xarnCoreHeapAllocAlign(16, static_cast<uint32_t>(sizeof(XARN_BUS_PARAM) * fxBuses));
    m_Param.pfBuffer = static_cast<float*>(xarnCoreHeapAllocAlign(16, sizeof(float) * XARN_PERIOD_FLOATS));
    m_Param.pVoiceParam = static_cast<XARN_VOICE_PARAM*>(voiceMemory);
    m_Param.pBusParam = static_cast<XARN_BUS_PARAM*>(busMemory);
    m_Param.pFxBusParam = static_cast<XARN_BUS_PARAM*>(fxBusMemory);
    // The five requests are checked together, so one exit covers every combination of failures; a
    // request that failed reaches FreeRecords as null.
    if (!m_Param.pCodecParam || !voiceMemory || !busMemory || !fxBusMemory || !m_Param.pfBuffer) {
        FreeRecords();
        return false;
    }
    std::memset(m_Param.pCodecParam, 0, XARN_CODEC_STATE_SIZE * voices);
    for (int32_t v = 0; v < voices; ++v) {
        // Placement new starts the record's lifetime in raw heap memory. FreeRecords runs no
        // destructors, so a record must not come to own anything that needs one.
        XARN_VOICE_PARAM* const voice = new (&m_Param.pVoiceParam[v]) XARN_VOICE_PARAM;
        // Voice 5 gets 0x20005, which keeps the voices' own buses apart from the ids that start at
        // 0x10000.
        voice->BusParam.nID = 0x20000u + static_cast<uint32_t>(v);
        voice->pCodecParam = m_Param.pCodecParam + XARN_CODEC_STATE_SIZE * v;
        XarnVoiceParamReset(*voice, false);
    }
    for (int32_t b = 0; b < buses; ++b) {
        XarnBusParamInit(*new (&m_Param.pBusParam[b]) XARN_BUS_PARAM, 0x10000u + static_cast<uint32_t>(b));
    }
    for (int32_t b = 0; b < fxBuses; ++b) {
        XarnBusParamInit(*new (&m_Param.pFxBusParam[b]) XARN_BUS_PARAM, 0x10000u + static_cast<uint32_t>(b));
    }
    std::memset(m_Param.pfBuffer, 0, sizeof(float) * XARN_PERIOD_FLOATS);

    xarnCoreCodecInit();
    xarnCoreCodecRegisterDefault();
    xarnCoreFxInit();
    xarnCoreFxRegisterDefault();
    return true;
}

// May run only when no mixer thread can still reach the records. It also serves a half-finished
// InitRecords.
void CxarnCoreSystem::FreeRecords() {
    xarnCoreHeapFree(m_Param.pfBuffer);
    xarnCoreHeapFree(m_Param.pFxBusParam);
    xarnCoreHeapFree(m_Param.pBusParam);
    xarnCoreHeapFree(m_Param.pVoiceParam);
    xarnCoreHeapFree(m_Param.pCodecParam);
    m_Param.pfBuffer = nullptr;
    m_Param.pFxBusParam = nullptr;
    m_Param.pBusParam = nullptr;
    m_Param.pVoiceParam = nullptr;
    m_Param.pCodecParam = nullptr;
    // Zero counts keep AcquireVoice and the PostProcess loop away from the null pointers.
    m_Param.nNumVoices = m_Param.nNumBuses = m_Param.nNumFxBuses = 0;
}

// A second call returns true and ignores its arguments: the counts and the mode of the first start
// stay in force until Release.
bool CxarnCoreSystem::Init(int32_t voices, int32_t buses, int32_t fxBuses, void const* data) {
    if (m_blInitialized) {
        return true;
    }
    if (!InitRecords(voices, buses, fxBuses)) {
        return false;
    }
    // The device comes last because its thread may begin mixing before this call returns and needs
    // complete records and registries.
    if (!m_Device.Init(data)) {
        xarnCoreCodecQuit();
        xarnCoreFxQuit();
        FreeRecords();
        return false;
    }
    m_blOffline = false;
    m_blInitialized = true;
    return true;
}

bool CxarnCoreSystem::InitOffline(int32_t voices, int32_t buses, int32_t fxBuses) {
    if (m_blInitialized) {
        return true;
    }
    if (!InitRecords(voices, buses, fxBuses)) {
        return false;
    }
    if (!xarnCoreMainInit(&m_Param)) {
        FreeRecords();
        return false;
    }
    m_blOffline = true;
    m_blInitialized = true;
    return true;
}

// When the device cannot be released, nothing is freed and the system stays initialised, since its
// thread may still be using the records.
bool CxarnCoreSystem::Release() {
    if (!m_blInitialized) {
        return false;
    }
    if (m_blOffline) {
        xarnCoreMainQuit();
    } else if (!m_Device.Release()) {
        return false;
    }
    xarnCoreCodecQuit();
    xarnCoreFxQuit();
    FreeRecords();
    // Cleared after the mixing has stopped, so a later Init does not call back into an owner from
    // the earlier run.
    m_pFrameCallback.store(nullptr);
    m_pFrameCallbackArg.store(nullptr);
    m_blInitialized = false;
    return true;
}

void CxarnCoreSystem::ProcessPeriod() {
    xarnCoreMainProc();
    PostProcess();
}

// Voices go first, so the frame callback finds this period's finished and released voices already
// settled. The first period reports frame 0.
void CxarnCoreSystem::PostProcess() {
    for (int32_t v = 0; v < m_Param.nNumVoices; ++v) {
        CxarnCoreVoice::PostProcess(&m_Param.pVoiceParam[v]);
    }
    uint32_t const frame = m_Param.nFrameCnt.load(std::memory_order_relaxed);
    // The acquire load of the function makes a previously stored argument visible, provided the
    // argument is stored before the function.
    if (XARN_FRAME_CALLBACK const callback = m_pFrameCallback.load(std::memory_order_acquire)) {
        callback(m_pFrameCallbackArg.load(std::memory_order_relaxed), frame);
    }
    // Raised after the callback and with release order: a thread that reads the new count with
    // acquire also sees what this period did to the voices.
    m_Param.nFrameCnt.store(frame + 1, std::memory_order_release);
}

void CxarnCoreSystem::SetProcessTime(uint32_t microseconds) {
    m_nProcessTime.store(microseconds, std::memory_order_relaxed);
    m_nProcessTimeSum += microseconds;
    ++m_nProcessTimeCount;
    if (microseconds > m_nProcessTimeRunningMax) {
        m_nProcessTimeRunningMax = microseconds;
    }
    // The average is truncated to whole microseconds: 46 periods with a sum of 46045 publish 1000.
    // The running figures then restart, so a single slow period leaves the maximum after the next
    // window.
    if (m_nProcessTimeCount >= STATISTICS_PERIODS) {
        m_nProcessTimeAverage.store(static_cast<uint32_t>(m_nProcessTimeSum / m_nProcessTimeCount),
                                    std::memory_order_relaxed);
        m_nProcessTimeMax.store(m_nProcessTimeRunningMax, std::memory_order_relaxed);
        m_nProcessTimeSum = 0;
        m_nProcessTimeCount = 0;
        m_nProcessTimeRunningMax = 0;
    }
}

// Searches once around the ring from the place after the last voice taken. With 4 voices and voice
// 2 taken last, it tries 3, 0, 1, 2. Two threads may start at the same place; Take decides which
// of them gets the voice.
int32_t CxarnCoreSystem::AcquireVoice() {
    int32_t const count = m_Param.nNumVoices;
    if (count <= 0) {
        return -1;
    }
    int32_t const start = m_nSearchPosition.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i) {
        int32_t const v = (start + i) % count;
        if (CxarnCoreVoice::Take(&m_Param.pVoiceParam[v])) {
            // The counter wraps after 2^32 ids, and 0 is skipped then by drawing once more.
            uint32_t unique = m_nNextUniqueID.fetch_add(1, std::memory_order_relaxed);
            if (unique == 0) {
                unique = m_nNextUniqueID.fetch_add(1, std::memory_order_relaxed);
            }
            m_Param.pVoiceParam[v].nUniqueID.store(unique, std::memory_order_release);
            m_nSearchPosition.store((v + 1) % count, std::memory_order_relaxed);
            m_nAcquiredVoiceCnt.fetch_add(1, std::memory_order_relaxed);
            return v;
        }
    }
    // Counts a full search that found every voice taken; the early return for an empty system is
    // not counted.
    m_nDroppedVoiceCnt.fetch_add(1, std::memory_order_relaxed);
    return -1;
}
