// The stage effects' per-frame costs, to set beside BM_RaceSceneFrame's DrawEffect step: New
// York's snow with all 599 flakes (one update, the draw list it hands the point draw, and the
// point-sprite draw itself against Mesa under Xvfb, ended by glFinish), and
// San Francisco's leaves with three full pools (one update under their own rule, and the draw
// preparation: one instance matrix and colour per leaf). Items are flakes or leaves.
#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "common/Rand.h"
#include "effects/clEffectManager.h"
#include "effects/clLeavesManager.h"
#include "effects/clShadowManager.h"
#include "effects/clSnowEffect.h"
#include "effects/BenchSampleSteps.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>

namespace {

// The own car at the origin, the camera above and behind it; snow switched on and grown to 599.
struct stSnowWorld {
    stSnowWorld() : m_madeGame(clGame::getInstance() == nullptr) {
        if (m_madeGame) new clGame();
        new clEffectManager(static_cast<enGameCourseId>(4));
        clGame* const game = clGame::getInstance();
        SInfoCarDisp disp;
        disp.mBody = clMatrix44f::Identity();
        game->m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(game->OwnEntry()), disp);
        clMatrix44f view = clMatrix44f::Identity();
        view[13] = -20.0f;
        view[14] = -60.0f;
        clEffectManager::getInstance()->SetViewMatrix(view);
        if (clMatrixStack* const ms = clMatrixStack::getInstance()) ms->LoadMatrix(MATRIX_VIEW, view);
        clEffectManager::getInstance()->SetSnowEnable(true);
        clEffectManager::getInstance()->SetAddSnow(true);
        for (int frame = 0; frame < 1300; ++frame) Snow().Update();
    }
    ~stSnowWorld() {
        teSingleton<clEffectManager>::destroyInstance();
        teSingleton<clShadowManager>::destroyInstance();
        if (m_madeGame) clGame::destroyInstance();
    }
    stSnowWorld(stSnowWorld const&) = delete;
    stSnowWorld& operator=(stSnowWorld const&) = delete;
    static clSnowEffect& Snow() { return clEffectManager::getInstance()->GetSnowEffect(); }

private:
    bool m_madeGame;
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

// The whole draw of 599 flakes as point sprites (untextured: no snow texture in the run directory).
void BM_SnowPointDraw599(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    nsBench::clBenchRaceWorld const race(enGameCourseId_NewYork);
    clMatrix44f projection;
    CreatePerspectiveMatrix(&projection, 60.0f, 16.0f / 9.0f, 10.0f, 2000.0f);
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_PROJECTION, projection);
    clMatrixStack::getInstance()->LoadIdentity(MATRIX_MODEL);
    stSnowWorld const world;
    for (auto _ : state) {
        stSnowWorld::Snow().Draw();
        glFinish();
    }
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
BENCHMARK(BM_SnowPointDraw599)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeavesFullPools);
