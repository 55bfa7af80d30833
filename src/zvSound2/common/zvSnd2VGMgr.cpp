/*
 * Spreads set-up and ticks over a fixed array of voice groups and finds a free one by scanning;
 * Alloc marks nothing, so it returns the same number until SetVoice succeeds on that group.
 */
#include "zvSound2/common/zvSnd2VGMgr.h"

void zvSnd2VGMgr::Init(zvSnd2Global* global) {
    pGlobal = global;
    for (zvSnd2VG& vg : VG) {
        vg.Init(global);
    }
}

zvSnd2VG* zvSnd2VGMgr::GetVG(int32_t n) { return n >= 0 && n < kVGNum ? &VG[n] : nullptr; }

int32_t zvSnd2VGMgr::Alloc(void const*) {
    for (int32_t n = 0; n < kVGNum; ++n) {
        if (!VG[n].IsHandlingVoice()) {
            return n;
        }
    }
    return -1;
}

int32_t zvSnd2VGMgr::Free(int32_t n) {
    if (zvSnd2VG* const vg = GetVG(n)) {
        vg->Stop();
        vg->ReleaseVoice();
    }
    return 1;
}

void zvSnd2VGMgr::Tick(float elapsed) {
    for (zvSnd2VG& vg : VG) {
        vg.Tick(elapsed);
    }
}
