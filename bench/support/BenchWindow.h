#pragma once

// The benchmarks' OpenGL window: an SDL 1.2 video mode with the extensions loaded, opened once per
// process (run the benchmarks under xvfb-run where there is no display). Later calls return
// whether the first one succeeded. noSync asks for no wait on the vertical blank.
bool OpenBenchWindow(int width, int height, bool noSync = false);
