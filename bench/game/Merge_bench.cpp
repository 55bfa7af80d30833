// CPU time of the received-player writer: one writer step, and one registration pass of 160
// queued records into the store. No display needed.
#include "game/MergePackage.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "testmode/clTestMode.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = boost::filesystem;

// A fresh save tree as the working directory, the settings, the store and the play state.
struct stWorld {
    stWorld() : root(fs::temp_directory_path() / fs::unique_path("game-merge-bench-%%%%-%%%%")) {
        fs::create_directories(root);
        previous = fs::current_path();
        fs::current_path(root);
        CreateSaveDirectories();
        settings.m_param[TM_PCB_ID] = 1;
        game = std::make_unique<clGame>();
    }
    ~stWorld() {
        game.reset();
        clGame::sm_instance = nullptr;
        clTestMode::sm_instance = nullptr;
        clGhostManager::sm_instance = nullptr;
        fs::current_path(previous);
        fs::remove_all(root);
    }
    bool Hand(nsMergeTest::stPackage const& package) const {
        return game->SetMerge(true, reinterpret_cast<char const*>(package.bytes.data()), static_cast<int>(package.bytes.size()));
    }

    fs::path root;
    fs::path previous;
    clTestMode settings;
    clGhostManager store;
    std::unique_ptr<clGame> game;
};

// A PIN record with photo and one trail, written step by step; the package is handed in again
// (outside the timing) whenever the slot has emptied.
void BM_MergeWriterStep(benchmark::State& state) {
    stWorld world;
    nsMergeTest::stPackage const package = nsMergeTest::MakePackage(-1, {3704, 57600, 20000, 0, 0, 0}, 1);
    for (auto _ : state) {
        if (world.game->busyMergeSlots() == 0) {
            state.PauseTiming();
            world.game->UpdateMergeGhostManager(true);
            world.Hand(package);
            state.ResumeTiming();
        }
        world.game->UpdateMergeGhostGzip();
    }
}
BENCHMARK(BM_MergeWriterStep);

// 160 queued PIN records registered in one forced pass (the records are written outside the timing).
void BM_MergeRegistrationPass160(benchmark::State& state) {
    stWorld world;
    std::vector<nsMergeTest::stPackage> packages;
    for (int serial = 1; serial <= clGame::REGIST_ENTRIES; ++serial) {
        packages.push_back(nsMergeTest::MakePackage(-1, {3704, 0, 0, 0, 0, 0}, serial));
    }
    for (auto _ : state) {
        state.PauseTiming();
        size_t next = 0;
        while (world.game->m_regist_count < clGame::REGIST_ENTRIES) {
            while (next < packages.size() && world.Hand(packages[next])) ++next;
            world.game->Update();
        }
        state.ResumeTiming();
        world.game->UpdateMergeGhostManager(true);
        state.PauseTiming();
        world.game->Update();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeRegistrationPass160)->Unit(benchmark::kMillisecond);

}  // namespace
