// Frame pacing of the frame loop: 600 frames at 60 Hz with the swap not waiting for the vertical
// blank (as "-nosync"), so only the loop's own nanosleep pacing holds the period. Reports the
// median and the worst frame period in milliseconds against 16.667 ms.
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clInputDevice.h"


#include <SDL/SDL.h>
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int FRAMES = 600;

using Clock = std::chrono::steady_clock;

class clTimedSequence : public clFiber {
public:
    void Run(void* argument) {
        auto& stamps = *static_cast<std::vector<Clock::time_point>*>(argument);
        for (int frame = 0; frame <= FRAMES; ++frame) {
            stamps.push_back(Clock::now());
            Yield();
        }
    }
};

void BM_FrameLoopPacing(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768, true)) {
        state.SkipWithError("no video mode (run under Xvfb)");
        return;
    }
    clAppSystem::create();
    clAppSystem::getInstance()->setFrameRate(60);
    clAppSystem::getInstance()->setFrameControl(true);
    clInputDevice::create();
    new clGraphics();
    new clApplication();

    std::vector<double> periods;
    for (auto _ : state) {
        std::vector<Clock::time_point> stamps;
        stamps.reserve(FRAMES + 1);
        clApplication::getInstance()->RunSequence<clTimedSequence>(&stamps);
        for (std::size_t i = 1; i < stamps.size(); ++i) {
            periods.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
        }
    }
    std::sort(periods.begin(), periods.end());
    if (!periods.empty()) {
        state.counters["frames"] = static_cast<double>(periods.size());
        state.counters["median_ms"] = periods[periods.size() / 2];
        state.counters["worst_ms"] = periods.back();
        state.counters["target_ms"] = 1000.0 / 60.0;
    }

    clApplication::destroyInstance();
    clGraphics::destroyInstance();
    clInputDevice::destroyInstance();
    clAppSystem::destroy();
    SDL_Quit();
}

BENCHMARK(BM_FrameLoopPacing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
