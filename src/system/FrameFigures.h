#pragma once

#include <cstdint>

// Running figures of the frame loop for the log: the frames run since the program started and the
// most fiber slots in use at the end of any of them. Written by the frame loop, read by the
// screens' log lines; main thread only.
namespace nsFrameFigures {

void CountFrame(int fibersInUse);
std::uint64_t FramesRun();
int PeakFibers();

}  // namespace nsFrameFigures
