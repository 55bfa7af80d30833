// The smoke's per-particle costs: one frame's update of 1,000 live particles under the pool's
// default rule, the tyre smoke's rule and the start smoke's rule, and one draw of a full tyre
// smoke layer (600 puffs: instance matrices, upload and the draw call, ended by glFinish) against
// Mesa under Xvfb on the generated puff model. Items are particles: the reported rate gives the ns
// per particle.
#include "common/FastMath.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarSmoke.h"
#include "effects/clParticleManager.h"
#include "effects/clSmokeManager.h"
#include "effects/clStartSmoke.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>

namespace {

constexpr int PARTICLES = 1000;

template <typename T>
void Fill(clParticleManager<T, PARTICLES>& pool, T const& record) {
    while (pool.Add(record)) {
    }
}

void BM_DefaultRuleUpdate(benchmark::State& state) {
    auto pool = std::make_unique<clParticleManager<stParticleObject, PARTICLES>>();
    stParticleObject p;
    p.positionSpeed = clVector3f(0.1f, 0.2f, 0.3f);
    p.scaleSpeed = clVector3f(0.01f, 0.01f, 0.01f);
    p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, -1e-9f);
    Fill(*pool, p);
    for (auto _ : state) {
        pool->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

void BM_UpdateSmoke(benchmark::State& state) {
    auto pool = std::make_unique<clParticleManager<clSmokeManager::stReductionSmoke, PARTICLES>>();
    clVector3f const wheelMove(1.0f, 0.0f, 0.5f);
    clSmokeManager::stReductionSmoke p;
    p.followVector = &wheelMove;
    p.followRate = 0.1f;
    p.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, 1e-7f);  // the fade multiplier: they live on
    p.update = &clCarSmoke::UpdateSmoke;
    Fill(*pool, p);
    for (auto _ : state) {
        pool->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

void BM_UpdateStartSmoke(benchmark::State& state) {
    auto pool = std::make_unique<clParticleManager<clSmokeManager::stReductionSmoke, PARTICLES>>();
    clSmokeManager::stReductionSmoke p;
    p.param = 1e9f;  // held: the colour stays
    p.scaleSpeed = clVector3f(0.01f, 0.01f, 0.01f);
    p.colorSpeed = clVector4f(0.01f, 0.01f, 0.01f, 0.01f);
    p.update = &clStartSmoke::UpdateStartSmoke;
    Fill(*pool, p);
    for (auto _ : state) {
        pool->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

void BM_SmokeDraw(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    static int const written = nsBench::WriteSampleSteps(
        "smoke-%%%%-%%%%", [](std::string const& step) { return step == "models" || step == "models_smoke_puffs" || step == "draw_shaders"; });
    if (written < 2) {
        state.SkipWithError("the sample puffs could not be written");
        return;
    }
    fastmath_init();
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clSmokeManager smoke(false, false);
    int const puffs = clSmokeManager::CAPACITY[clSmokeManager::LAYER_TYRE];
    for (int i = 0; i < puffs; ++i) {
        clSmokeManager::stReductionSmoke p;
        p.position = clVector3f(static_cast<float>(i % 30) - 15.0f, static_cast<float>(i / 30) * 0.5f, -60.0f);
        p.rotation = clVector3f(0.0f, 0.0f, 0.01f * static_cast<float>(i));
        p.colorSpeed = clVector4f();
        smoke.AddReductionSmoke(p, clSmokeManager::LAYER_TYRE);
    }
    smoke.Update();
    for (auto _ : state) {
        smoke.Draw(clSmokeManager::LAYER_TYRE);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * puffs);
}

BENCHMARK(BM_DefaultRuleUpdate);
BENCHMARK(BM_UpdateSmoke);
BENCHMARK(BM_UpdateStartSmoke);
BENCHMARK(BM_SmokeDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
