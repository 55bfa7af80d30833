#pragma once

#include "zvSound2/common/zvSnd2VG.h"

#include <cstdint>

// The 192 voice groups, one per middleware voice channel.
class zvSnd2VGMgr {
public:
    static constexpr int32_t kVGNum = 192;

    void Init(zvSnd2Global* global);
    zvSnd2VG* GetVG(int32_t n);
    // The first group not holding a voice, or -1.
    int32_t Alloc(void const* info);
    int32_t Free(int32_t n);
    void Tick(float elapsed);

private:
    zvSnd2Global* pGlobal = nullptr;
    zvSnd2VG VG[kVGNum];
};
