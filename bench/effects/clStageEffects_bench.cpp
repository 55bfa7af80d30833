// The stage effects' per-frame costs, to set beside BM_RaceSceneFrame's DrawEffect step: New
// York's snow with all 599 flakes (one update, and the draw list it hands the point draw), and
// San Francisco's leaves with three full pools (one update under their own rule, and the draw
// preparation: one instance matrix and colour per leaf). Items are flakes or leaves.
#include "common/FastMath.h"
#include "common/Rand.h"
#include "effects/clEffectManager.h"
#include "effects/clLeavesManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSnowEffect.h"
#include "game/clGame.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The own car at the origin, the camera above and behind it; snow switched on and grown to 599.
struct stSnowWorld {
    stSnowWorld() {
        new clGame();
        new clEffectManager(static_cast<enGameCourseId>(4));
        clGame* const game = clGame::getInstance();
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        game->m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(game->OwnEntry()), disp);
        clMatrix44f view = clMatrix44f::Identity();
        view[13] = -20.0f;
        view[14] = -60.0f;
        clEffectManager::getInstance()->SetViewMatrix(view);
        clEffectManager::getInstance()->SetSnowEnable(true);
        clEffectManager::getInstance()->SetAddSnow(true);
        for (int frame = 0; frame < 1300; ++frame) Snow().Update();
    }
    ~stSnowWorld() {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        clGame::destroyInstance();
    }
    static clSnowEffect& Snow() { return clEffectManager::getInstance()->GetSnowEffect(); }
};

void BM_SnowUpdate599(benchmark::State& state) {
    stSnowWorld const world;
    for (auto _ : state) {
        stSnowWorld::Snow().Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * stSnowWorld::Snow().GetFlakeCount());
}

void BM_SnowDrawList599(benchmark::State& state) {
    stSnowWorld const world;
    for (auto _ : state) benchmark::DoNotOptimize(stSnowWorld::Snow().PrepareDraw());
    state.SetItemsProcessed(state.iterations() * stSnowWorld::Snow().GetFlakeCount());
}

// Three full pools of leaves in front of the camera, filled anew (outside the timing) before they
// start to fade after 10 frames.
void BM_LeavesFullPools(benchmark::State& state) {
    fastmath_init();
    stParticleObject leaf;
    leaf.position = clVector3f(0.0f, 0.0f, -50.0f);
    leaf.rotation = clVector3f(0.3f, 1.1f, 2.0f);
    leaf.scale = clVector3f(0.75f, 0.75f, 0.75f);
    leaf.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    leaf.update = &clLeavesManager::UpdateLeaves;
    auto const fill = [&leaf] {
        auto leaves = std::make_unique<clLeavesManager>();
        for (int tries = 0; tries < 100000; ++tries) leaves->AddObject(leaf);
        return leaves;
    };
    std::unique_ptr<clLeavesManager> leaves = fill();
    int frame = 0;
    for (auto _ : state) {
        leaves->Update();
        benchmark::DoNotOptimize(leaves->PrepareDraw());
        if (++frame == 9) {
            state.PauseTiming();
            leaves = fill();
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * clLeavesManager::POOLS * clLeavesManager::CAPACITY);
}

}  // namespace

BENCHMARK(BM_SnowUpdate599);
BENCHMARK(BM_SnowDrawList599);
BENCHMARK(BM_LeavesFullPools);
