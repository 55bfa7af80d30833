/*
 * Keeps a running frame count and the highest fiber count seen; both start at zero and are never
 * reset.
 */
#include "system/FrameFigures.h"

namespace nsFrameFigures {

namespace {
std::uint64_t g_frames = 0;
int g_peak_fibers = 0;
}  // namespace

void CountFrame(int fibersInUse) {
    ++g_frames;
    if (fibersInUse > g_peak_fibers) g_peak_fibers = fibersInUse;
}

std::uint64_t FramesRun() { return g_frames; }

int PeakFibers() { return g_peak_fibers; }

}  // namespace nsFrameFigures
