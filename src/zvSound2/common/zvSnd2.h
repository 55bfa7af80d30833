#pragma once

#include "zvSound2/common/zvSnd2MemMgr.h"
#include "zvSound2/common/zvSnd2VGMgr.h"

#include <cstdint>

class zvSnd2;

// Owns the wave descriptors and the voice groups.
class zvSnd2Global {
public:
    int32_t Initialize(zvSnd2* owner);
    void Tick(float elapsed);
    void Release();

    zvSnd2* pzvSnd2 = nullptr;
    // No mixer thread: periods are rendered by the caller, so nothing may wait for the mixer.
    bool bOffline = false;
    zvSnd2MemMgr MemMgr;
    zvSnd2VGMgr VGMgr;
};

// The voice-group layer: brings the mixer core up with the middleware's allocation and file
// hooks, puts the reverb on FX bus 0 and keeps the descriptors and groups. Game thread.
class zvSnd2 {
public:
    zvSnd2();
    ~zvSnd2();
    zvSnd2(zvSnd2 const&) = delete;
    zvSnd2& operator=(zvSnd2 const&) = delete;

    // Starts the core with its output device; offline = the core without a device (tests), driven
    // by xarnCoreRenderPeriod. 1 on success, 0 when the core or the reverb could not start.
    int32_t Initialize(void const* data, bool offline = false);
    void Release();
    // The FX buses hold only the reverb that Initialize installs: the middleware's requests for
    // further effects and presets are accepted and change nothing.
    int32_t CreateFx(int32_t) { return 0; }
    int32_t SetFxPreset(int32_t, int32_t) { return 0; }
    zvSnd2Global& GetGlobal() { return m_Global; }

private:
    int32_t m_nFxBusNum = 4;
    zvSnd2Global m_Global;
    void* m_pFRVBBuffer = nullptr;
    bool m_bFileLayerInstalled = false;
    bool m_bStarted = false;
};
