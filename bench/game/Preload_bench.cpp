// Loading times over the generated sample tree: the whole start-up preload, and one stage's scene
// list going through the file cache (register, background read, conversion, free). Needs a display:
// run under xvfb-run (see README).
#include "common/SeqCache.h"
#include "toolkit/BuildPaths.h"
#include "common/clCSVObjectManager.h"
#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DataGenerator.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"
#include "game/PreloadList.h"
#include "game/clPreload.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>
#include <SDL.h>
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <chrono>
#include <string>
#include <thread>

namespace {

namespace fs = boost::filesystem;

// The sample tree and a GL window, made once; the working directory becomes the tree's root.
bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        fs::path const root = fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%");
        if (!nsDataGen::RunSteps(nsDataGen::stContext{root.string(), GAME_ASSET_DIR})) {
            return false;
        }
        fs::current_path(root);
        return OpenBenchWindow(64, 64);
    }();
    if (!ready) {
        state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    }
    return ready;
}

// The managers the loads use, for one measured run.
struct stManagers {
    stManagers() {
        clAppSystem::create();
        new clRenderState();
        mmCreateTextureControler();
        new clFileSizeManager();
        new clCSVObjectManager(64);
        new clFileCacheManager();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    }
    ~stManagers() {
        clImageResourceManager::destroyInstance();
        clFileCacheManager::destroyInstance();
        clCSVObjectManager::destroyInstance();
        clFileSizeManager::destroyInstance();
        using namespace Preload::Wakeup;
        for (int i = 0; i < MODEL_FILE_COUNT; ++i) {
            clModel::free(MODEL_FILES[i].path);
        }
        for (int i = 0; i < MOTION_FILE_COUNT; ++i) {
            clMotion::free(MOTION_FILES[i]);
        }
        mmDestoryTextureControler();
        clRenderState::destroyInstance();
        clAppSystem::destroy();
    }
};

void BM_PreloadWakeup(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            stManagers const managers;
            state.ResumeTiming();
            benchmark::DoNotOptimize(clPreload::Wakeup());
            glFinish();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreloadWakeup)->Unit(benchmark::kMillisecond)->Iterations(5);

// Chicago's list through the cache, as the game flow drives it before a race (128 KiB pieces).
void BM_StageListChicago(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            stManagers const managers;
            clFileCacheManager& cache = *clFileCacheManager::getInstance();
            state.ResumeTiming();
            nsSeqCache::EntryStageCache(1, 9);
            cache.loadWait(9);
            cache.startLoad(clFileCacheManager::SPLIT_128K);
            while (cache.getLoadWaitCount() > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            cache.convert(clFileCacheManager::TYPE_ALL, 9);
            glFinish();
            cache.freeConvert(clFileCacheManager::TYPE_ALL, 9);
            cache.freeKey(9);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageListChicago)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
