#pragma once

#include "xarnCore/CxarnCoreDevice.h"
#include "xarnCore/common/xarnCoreRecords.h"

#include <atomic>
#include <cstdint>

// The mixer core: the voice, bus and FX-bus records, the block shared with the mixer, the
// statistics and the output device. One global object, g_xarnCoreSystem.
class CxarnCoreSystem {
public:
    CxarnCoreSystem();
    CxarnCoreSystem(CxarnCoreSystem const&) = delete;
    CxarnCoreSystem& operator=(CxarnCoreSystem const&) = delete;

    // Records, registries and mixer, then the output device with its mixer thread. False when
    // memory runs out (everything obtained so far is given back).
    bool Init(int32_t voices, int32_t buses, int32_t fxBuses, void const* data);
    // The same without a device: nothing mixes until ProcessPeriod is called. For tests and
    // benchmarks, which drive the periods themselves.
    bool InitOffline(int32_t voices, int32_t buses, int32_t fxBuses);
    bool Release();
    bool IsInitialized() const { return m_blInitialized; }

    // One period: the mix, then the voices' post-processing. The mixer thread calls it.
    void ProcessPeriod();
    // Callbacks, finished and released voices, the frame callback and the frame count.
    void PostProcess();
    // Process-time statistics, microseconds; published every 46 periods.
    void SetProcessTime(uint32_t microseconds);

    XARN_SYSTEM_PARAM& Param() { return m_Param; }
    XARN_VOICE_PARAM* Voice(int32_t v) { return &m_Param.pVoiceParam[v]; }
    XARN_BUS_PARAM* Bus(int32_t b) { return &m_Param.pBusParam[b]; }
    XARN_BUS_PARAM* FxBus(int32_t b) { return &m_Param.pFxBusParam[b]; }
    CxarnCoreDevice& Device() { return m_Device; }

    int32_t AcquireVoice();

    std::atomic<XARN_FRAME_CALLBACK> m_pFrameCallback{nullptr};
    std::atomic<void*> m_pFrameCallbackArg{nullptr};

    std::atomic<uint32_t> m_nProcessTime{0};
    std::atomic<uint32_t> m_nProcessTimeAverage{0};
    std::atomic<uint32_t> m_nProcessTimeMax{0};
    std::atomic<uint32_t> m_nDropFrameCount{0};
    std::atomic<uint32_t> m_nDroppedVoiceCnt{0};
    std::atomic<uint32_t> m_nAcquiredVoiceCnt{0};

private:
    bool InitRecords(int32_t voices, int32_t buses, int32_t fxBuses);
    void FreeRecords();

    bool m_blInitialized = false;
    bool m_blOffline = false;
    XARN_SYSTEM_PARAM m_Param;
    // Running figures of the statistics (mixer thread only).
    uint64_t m_nProcessTimeSum = 0;
    uint32_t m_nProcessTimeCount = 0;
    uint32_t m_nProcessTimeRunningMax = 0;
    std::atomic<int32_t> m_nSearchPosition{0};  // round-robin start of the next acquisition
    std::atomic<uint32_t> m_nNextUniqueID{1};   // never hands out 0
    CxarnCoreDevice m_Device;
};

extern CxarnCoreSystem g_xarnCoreSystem;
