/*
 * Brings the mixer core up and takes it down, together with the hooks and the reverb that depend
 * on it. Initialize gives the core its heap hooks, starts it, installs file hooks if the host has
 * none, readies the descriptors and voice groups, and last attaches the reverb to FX bus 0.
 * Release works through the same resources, guided by flags that record what this object set up.
 */
#include "zvSound2/common/zvSnd2.h"

#include "xarnCore/fx/xarnCoreFxFRVB.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2File.h"

int32_t zvSnd2Global::Initialize(zvSnd2* owner) {
    pzvSnd2 = owner;
    MemMgr.Init(this);
    VGMgr.Init(this);
    return 1;
}

void zvSnd2Global::Tick(float elapsed) { VGMgr.Tick(elapsed); }
void zvSnd2Global::Release() {}

zvSnd2::zvSnd2() = default;

zvSnd2::~zvSnd2() {
    if (m_bStarted) {
        Release();
    }
}

namespace {

void* HeapAlloc(uint32_t size) { return zvSound2MemAlloc(size); }
void HeapFree(void* p) { zvSound2MemFree(p); }

}  // namespace

int32_t zvSnd2::Initialize(void const* data, bool offline) {
    // Both hooks go in before either start-up call, so that memory taken while the core starts
    // already comes from the middleware's heap.
    xarnCoreSetHeapAllocFunc(HeapAlloc);
    xarnCoreSetHeapFreeFunc(HeapFree);
    if (!(offline ? xarnCoreInitOffline() : xarnCoreInitEx(data))) {
        return 0;
    }
    // A host that has set its own open function keeps its whole set of hooks; the flag then stays
    // false and Release leaves them alone.
    if (zvSound2GetFileOpenFunc() == nullptr) {
        zvSound2FileInit_linux();
        zvSound2SetFileOpenFunc(zvSound2FileOpen_linux);
        zvSound2SetFileCloseFunc(zvSound2FileClose_linux);
        zvSound2SetFileReadFunc(zvSound2FileRead_linux);
        zvSound2SetFileSeekFunc(zvSound2FileSeek_linux);
        zvSound2SetFileCancelFunc(zvSound2FileCancel_linux);
        m_bFileLayerInstalled = true;
    }
    m_Global.bOffline = offline;
    int32_t const result = m_Global.Initialize(this);
    // The reverb's allocation is checked: without it the core runs with a dry FX bus 0.
    m_pFRVBBuffer = zvSound2MemAlloc(xarnCoreFxFRVBGetBufferSize());
    if (m_pFRVBBuffer == nullptr || !xarnCoreFxFRVBInit(m_pFRVBBuffer, nullptr)) {
        zvSound2MemFree(m_pFRVBBuffer);
        // A null pointer marks the reverb as absent, so Release does not shut it down.
        m_pFRVBBuffer = nullptr;
    } else {
        xarnCoreFxBusSetFx(0, 0, XARN_FX_FRVB, m_pFRVBBuffer);
    }
    m_bStarted = true;
    return result;
}

void zvSnd2::Release() {
    m_Global.Release();
    if (m_bFileLayerInstalled) {
        zvSound2FileQuit_linux();
        zvSound2SetFileOpenFunc(nullptr);
        zvSound2SetFileCloseFunc(nullptr);
        zvSound2SetFileReadFunc(nullptr);
        zvSound2SetFileSeekFunc(nullptr);
        zvSound2SetFileCancelFunc(nullptr);
        m_bFileLayerInstalled = false;
    }
    xarnCoreQuit();
    // The bus refers to this buffer while the core runs, so it is freed only after xarnCoreQuit.
    if (m_pFRVBBuffer) {
        xarnCoreFxFRVBQuit(m_pFRVBBuffer);
        zvSound2MemFree(m_pFRVBBuffer);
        m_pFRVBBuffer = nullptr;
    }
    m_bStarted = false;
}
