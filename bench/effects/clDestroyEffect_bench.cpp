// The debris manager's frame with everything running: all fifteen debris bursts emitting (each
// restarted as soon as it ends) and both hydrant sprays on. One update of the whole manager, and
// one draw (two column models, two drop batches and fifteen debris batches, ended by glFinish)
// against Mesa under Xvfb on the generated models. Items are frames.
#include "common/FastMath.h"
#include "common/Rand.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clDestroyEffectManager.h"
#include "effects/clEffectFfw.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

namespace {

// Without an effect manager the camera is at the origin looking down -z: everything stands ahead.
void StartEverything(clDestroyEffectManager& debris) {
    clMatrix44f bin = clMatrix44f::Identity();
    bin[14] = -60.0f;
    clMatrix44f car = clMatrix44f::Identity();
    car[14] = -40.0f;
    clVector3f const place(0.0f, 0.0f, -60.0f);
    clVector3f const hit(0.0f, 0.0f, 300.0f);
    for (int j = 0; j < clDestroyEffectManager::BURST_COUNT; ++j) {
        debris.SetEffect(clDestroyEffectManager::DEBRIS_LEAVES, place, hit, car, -1);
        debris.SetEffect(clDestroyEffectManager::DEBRIS_PAPER, place, hit, car, -1);
        debris.SetRubbishMatrix(bin);
        debris.SetEffect(clDestroyEffectManager::DEBRIS_RUBBISH, place, hit, car, -1);
    }
    debris.GetSpray(0).Set(clVector3f(-20.0f, 0.0f, -150.0f));
    debris.GetSpray(1).Set(clVector3f(20.0f, 0.0f, -150.0f));
}

void BM_DebrisUpdate(benchmark::State& state) {
    fastmath_init();
    Rand::SetSeed(124);
    clDestroyEffectManager debris;
    for (auto _ : state) {
        StartEverything(debris);
        debris.Update(0, clVector3f());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DebrisDraw(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    static int const written = nsBench::WriteSampleSteps("debris-%%%%-%%%%", [](std::string const& step) {
        return step == "models" || step == "models_animated" || step == "tracks_display_debris" ||
               step == "draw_shaders";
    });
    if (written < 4) {
        state.SkipWithError("the sample debris could not be written");
        return;
    }
    fastmath_init();
    Rand::SetSeed(124);
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clDestroyEffectManager debris;
    debris.SetSprayDrawEnable(true);
    for (int frame = 0; frame < 30; ++frame) {
        StartEverything(debris);
        debris.Update(0, clVector3f());
    }
    for (auto _ : state) {
        debris.Draw();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DebrisUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebrisDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
