// The engine test drive's frame against Mesa under Xvfb at 1360 x 768: the engine's step on San
// Francisco, the car display and the debug course mesh (road strips and walls around the car),
// ended by glFinish so that the wall time holds the driver's work. Reports the median and the
// worst of 600 frames, to be read beside the free run's race frame (BM_RaceSceneFrame).
#include "Zevi/vxCState.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "debug/tovrik/seq_debug_tovrik_run.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarFBOManager.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/BenchWindow.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;
constexpr int FRAMES = 600;

bool Prepare() {
    static bool const ready = [] {
        int const ran = nsBench::WriteSampleSteps("tovrik-bench-%%%%-%%%%", [](std::string const& name) {
            return nsBench::IsVehicleStep(name) || name == "config" || name == "draw_shaders" || name == "debug_road";
        });
        if (ran <= 0 || !OpenBenchWindow(WINDOW_W, WINDOW_H, true)) return false;
        SCREEN_W = WINDOW_W;
        SCREEN_H = WINDOW_H;
        new clConfig();
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
        new clCSVObjectManager(64);
        new clDrawManager();
        new clGame();
        new clCarFBOManager();
        new clFrameBufferObjectManager();
        return true;
    }();
    return ready;
}

void BM_TovrikDriveFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        clSeqDebugTovrikRunThread drive;
        vx::CState::fTDec_CountDown = 0.0f;
        frames.clear();
        for (int i = 0; i < FRAMES; ++i) {
            auto const start = std::chrono::steady_clock::now();
            drive.Frame();
            drive.Draw();
            SDL_GL_SwapBuffers();
            glFinish();
            auto const took = std::chrono::steady_clock::now() - start;
            frames.push_back(std::chrono::duration<double, std::milli>(took).count());
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.empty() ? 0.0 : frames.back();
    clMMVIEW::active = nullptr;
}
BENCHMARK(BM_TovrikDriveFrame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
