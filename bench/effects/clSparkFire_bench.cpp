// The sparks' and nitro flames' per-particle costs, beside the smoke's: one frame's update of
// 1,000 live sparks and of 1,000 live nitro flames under their own rules, and the draw preparation
// (instance matrices, and the sheet cell for flames) of a full spark pool (80) and a full nitro
// pool (1,000) on the generated models. The update runs keep their particles alive by setting the
// age back after each frame (a store per particle, inside the timing). Items are particles: the
// reported rate gives the ns per particle.
#include "common/FastMath.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarNitroFire.h"
#include "effects/clCarSpark.h"
#include "effects/clNitroFireManager.h"
#include "effects/clParticleManager.h"
#include "effects/clSparkManager.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int PARTICLES = 1000;

template <typename T>
void Fill(clParticleManager<T, PARTICLES>& pool, T const& record) {
    while (pool.Add(record)) {
    }
}

template <typename T>
void UpdateHeld(benchmark::State& state, clParticleManager<T, PARTICLES>& pool, int age) {
    for (auto _ : state) {
        pool.Update();
        for (int i = 0; i < PARTICLES; ++i) pool.GetParticle(i).count = age;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

void BM_UpdateSparks(benchmark::State& state) {
    auto pool = std::make_unique<clParticleManager<clSparkManager::stObject, PARTICLES>>();
    clSparkManager::stObject p;
    p.positionSpeed = clVector3f(0.5f, 0.3f, -1.0f);
    p.floorY = -1e9f;
    p.update = &clCarSpark::UpdateSpark;
    Fill(*pool, p);
    UpdateHeld(state, *pool, 5);
}

void BM_UpdateNitroFlames(benchmark::State& state) {
    auto pool = std::make_unique<clParticleManager<clNitroFireManager::stNitroFireParticle, PARTICLES>>();
    clNitroFireManager::stNitroFireParticle p;
    p.scaleSpeed.x = 0.5f;
    p.startDelay = 6.0f;
    p.update = &clCarNitroFire::UpdateNitroFire;
    Fill(*pool, p);
    UpdateHeld(state, *pool, 10);
}

bool SampleModels(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return false;
    }
    static int const written = nsBench::WriteSampleSteps("flames-%%%%-%%%%", [](std::string const& step) {
        return step == "models" || step == "models_effect_flames" || step == "draw_shaders";
    });
    if (written < 2) {
        state.SkipWithError("the sample flames could not be written");
        return false;
    }
    fastmath_init();
    return true;
}

void BM_SparkDrawPreparation(benchmark::State& state) {
    if (!SampleModels(state)) return;
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clSparkManager sparks;
    for (int i = 0; i < clSparkManager::CAPACITY; ++i) {
        clSparkManager::stObject p;
        p.position = clVector3f(static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10), -60.0f);
        p.positionSpeed = clVector3f(0.3f, 0.1f, 1.0f);
        p.startDirection = clVector3f(0.0f, 0.0f, 1.0f);
        p.directionWeight = 0.5f;
        p.scale = clVector3f(0.3f, 2.0f, 1.0f);
        p.colorSpeed = clVector4f();
        sparks.AddObject(p);
    }
    for (auto _ : state) benchmark::DoNotOptimize(sparks.PrepareDraw());
    state.SetItemsProcessed(state.iterations() * clSparkManager::CAPACITY);
}

void BM_NitroFlameDrawPreparation(benchmark::State& state) {
    if (!SampleModels(state)) return;
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clNitroFireManager fire;
    for (int i = 0; i < clNitroFireManager::NITRO_CAPACITY; ++i) {
        clNitroFireManager::stNitroFireParticle p;
        p.position = clVector3f(static_cast<float>(i % 40) - 20.0f, 0.0f, -30.0f - static_cast<float>(i / 40));
        p.colorSpeed = clVector4f();
        fire.AddObject(p);
    }
    for (auto _ : state) benchmark::DoNotOptimize(fire.PrepareDraw());
    state.SetItemsProcessed(state.iterations() * clNitroFireManager::NITRO_CAPACITY);
}

BENCHMARK(BM_UpdateSparks);
BENCHMARK(BM_UpdateNitroFlames);
BENCHMARK(BM_SparkDrawPreparation);
BENCHMARK(BM_NitroFlameDrawPreparation);

}  // namespace
