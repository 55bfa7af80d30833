// The free-run race's performance overlays, per frame: the checker's update over its 24 monitor
// entries (no display needed), and the two bars' update and drawing at the game's 1360 x 768
// against Mesa under Xvfb, ended by glFinish so that the wall time holds the driver's work.
#include "system/clPerformanceMonitor.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/clRacePerformanceBar.h"
#include "seq/util/clRacePerformanceChecker.h"
#include "support/BenchWindow.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;

// Timings of a frame a little over budget, varying so that minimum and maximum keep changing.
void FillMonitor(clPerformanceMonitor& monitor, int frame) {
    for (int entry = 0; entry < clPerformanceMonitor::TIMING_COUNT; ++entry) {
        monitor.m_timings[static_cast<std::size_t>(entry)].last = 0.0001 * (entry % 7 + 1) + 0.00001 * (frame % 13);
    }
    monitor.m_timings[0].last = 0.017 + 0.0001 * (frame % 11);
}

void BM_PerformanceCheckerUpdate(benchmark::State& state) {
    clPerformanceMonitor monitor;
    clRacePerformanceChecker checker;
    int frame = 0;
    for (auto _ : state) {
        FillMonitor(monitor, frame++);
        checker.Update(monitor, 100000);
        benchmark::DoNotOptimize(checker.GetSum(0));
    }
    clPerformanceMonitor::sm_instance = nullptr;
}
BENCHMARK(BM_PerformanceCheckerUpdate)->Unit(benchmark::kMicrosecond);

void BM_PerformanceBarFrame(benchmark::State& state) {
    if (!OpenBenchWindow(WINDOW_W, WINDOW_H, true)) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    SCREEN_W = WINDOW_W;
    SCREEN_H = WINDOW_H;
    clAppSystem::create();
    new clRenderState();
    new clMatrixStack();
    auto* const monitor = new clPerformanceMonitor();
    clRacePerformanceBar bar;
    bar.SetDrawFlag(true, true);
    glViewport(0, 0, WINDOW_W, WINDOW_H);
    int frame = 0;
    for (auto _ : state) {
        FillMonitor(*monitor, frame++);
        bar.Update();
        bar.Draw();
        glFinish();
    }
    clPerformanceMonitor::destroyInstance();
    clMatrixStack::destroyInstance();
    clRenderState::destroyInstance();
    clAppSystem::destroy();
}
BENCHMARK(BM_PerformanceBarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
