#pragma once

#include <cstdint>

// The interface of the output driver library "zqAdrv", loaded at run time by the mixer core's
// output device. The library exports the seven functions below with C linkage; the hardware-mixer
// block is shared between the program and the driver for the life of the output.

constexpr int ZQADRV_HWMIXER_CHANNELS = 16;

// Written by the program (a new volume, flagged) and by the driver (in zqAdrv_mixup, on the mixer
// thread) without a lock: every field is a 32-bit word read and written atomically.
struct ZQADRV_HWMP {
    uint32_t vol[ZQADRV_HWMIXER_CHANNELS][2];  // left and right volume of each channel
    uint32_t max[ZQADRV_HWMIXER_CHANNELS];     // the largest volume of each channel
    uint32_t flag[ZQADRV_HWMIXER_CHANNELS];    // 1: the program has set a new volume
};
static_assert(sizeof(ZQADRV_HWMP) == 4 * ZQADRV_HWMIXER_CHANNELS * 4, "the hardware-mixer block is 16 x 4 words");

inline uint32_t ZqAdrvLoad(uint32_t const& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void ZqAdrvStore(uint32_t& word, uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

extern "C" {
// (device, layout, channels, bits per sample, rate, frames per period, hardware-mixer block) -> 0,
// or negative when no output could be opened.
using ZQADRV_INIT_FUNC = int (*)(char const* device, char const* layout, int channels, int bits, int rate,
                                 int periodFrames, ZQADRV_HWMP* hwmp);
using ZQADRV_TERM_FUNC = int (*)(char const* device);
// Frames the output can accept now, after waiting up to the given milliseconds for room.
using ZQADRV_WAIT_FUNC = int (*)(int milliseconds);
// 0 once playback runs.
using ZQADRV_START_FUNC = int (*)();
// Interleaved frames of signed 32-bit samples in the order front left, front right, surround left,
// surround right, centre, low-frequency.
using ZQADRV_WRITE_FUNC = int (*)(int32_t const* frames, int count);
// Applies the volumes the program flagged and refreshes the block from the hardware.
using ZQADRV_MIXUP_FUNC = int (*)(ZQADRV_HWMP* hwmp);
using ZQADRV_MIXSTS_FUNC = int (*)(int channel);
}
