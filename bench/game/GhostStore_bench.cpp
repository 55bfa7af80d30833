// The boot's store work on a full store (1000 PIN players with photo and four trails, 200 non-PIN
// players on each course with photo and trail: 8,400 files in each tree): load() plus the orphan
// clean-up, and one 100-step slice of the merge's time-sliced search by id.
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = boost::filesystem;

// Both framed copies at once; the photos and trails hold one byte (only their names matter here).
void WriteBoth(std::string const& name, std::vector<uint8_t> const& body) {
    std::string const framed = clFileSaveSystem::Frame(std::string(body.begin(), body.end()));
    for (int tree = 0; tree < 2; ++tree) {
        std::ofstream(clFileSaveSystem::TreePath(tree) + name, std::ios::binary) << framed;
    }
}

// Returns the directory made, the working directory until the benchmark removes it.
fs::path FillTrees() {
    fs::path const root = fs::temp_directory_path() / fs::unique_path("game-bench-store-%%%%-%%%%");
    fs::create_directories(root);
    fs::current_path(root);
    CreateSaveDirectories();
    std::vector<uint8_t> const one{1};
    for (int serial = 1; serial <= clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 5);
        WriteBoth(nsGhostData::GetGhostFileName(record.GetId(), enGameCourseId_None), record.GetImage());
        WriteBoth(nsGhostData::GetPhotoFileName(record.GetId(), enGameCourseId_None), one);
        for (int course = 1; course <= 4; ++course) {
            WriteBoth(nsGhostData::GetTrailFileName(record.GetId(), static_cast<enGameCourseId>(course)), one);
        }
    }
    for (int course = 1; course <= 4; ++course) {
        for (int serial = 1; serial <= clGhostManager::NON_PIN_PLAYER_LIMIT; ++serial) {
            stGhostNonPinPlayerData record;
            record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial + 1000 * course, 1);
            enGameCourseId const id = static_cast<enGameCourseId>(course);
            WriteBoth(nsGhostData::GetGhostFileName(record.GetId(), id), record.GetImage());
            WriteBoth(nsGhostData::GetPhotoFileName(record.GetId(), id), one);
            WriteBoth(nsGhostData::GetTrailFileName(record.GetId(), id), one);
        }
    }
    return root;
}

void BM_LoadAndCleanUpAFullStore(benchmark::State& state) {
    auto game = std::make_unique<clGame>();
    fs::path const previous = fs::current_path();
    fs::path const root = FillTrees();
    int players = 0;
    for (auto _ : state) {
        clGhostManager::sm_instance = nullptr;
        clGhostManager store;
        store.load();
        store.removeUnuseData();
        players = store.playerCount();
    }
    state.counters["players"] = players;
    clGhostManager::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
    fs::current_path(previous);
    fs::remove_all(root);
}

// DELETE_UNUSE of the ghost-store test page on the loaded full store with 1000 stray files (500
// trails, 500 photos of players that are not stored): what the frame that runs it lasts.
void BM_DeleteUnuseWith1000StrayFiles(benchmark::State& state) {
    auto game = std::make_unique<clGame>();
    fs::path const previous = fs::current_path();
    fs::path const root = FillTrees();
    clGhostManager::sm_instance = nullptr;
    auto store = std::make_unique<clGhostManager>();
    store->load();
    std::vector<uint8_t> const one{1};
    for (auto _ : state) {
        state.PauseTiming();
        for (int serial = 0; serial < 500; ++serial) {
            clGhostId const stray(clGhostId::TYPE_PPL, 500000 + serial, 5);
            WriteBoth(nsGhostData::GetTrailFileName(stray, enGameCourseId_Chicago), one);
            WriteBoth(nsGhostData::GetPhotoFileName(stray, enGameCourseId_None), one);
        }
        state.ResumeTiming();
        store->removeUnuseData();
    }
    state.counters["players"] = store->playerCount();
    store.reset();
    clGhostManager::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
    fs::current_path(previous);
    fs::remove_all(root);
}

// The slice's time is taken by hand so that the longest one shows beside the mean.
void BM_SplitSearchSliceOf100Steps(benchmark::State& state) {
    auto game = std::make_unique<clGame>();
    auto store = std::make_unique<clGhostManager>();
    for (int serial = 1; serial <= clGhostManager::PIN_PLAYER_LIMIT; ++serial) {
        stGhostPinPlayerData record;
        record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 5);
        store->Save(record);
    }
    clGhostId const missing(clGhostId::TYPE_PPL, 999999, 5);
    stGhostSplitSearchTmp search;
    stGhostPinPlayerData out;
    double longest = 0.0;
    for (auto _ : state) {
        if (search.m_is_end) search = stGhostSplitSearchTmp();
        auto const start = std::chrono::steady_clock::now();
        store->splitSearchById(search, missing, out, 100);
        longest = std::max(longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_us"] = longest;
    store.reset();
    clGhostManager::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
}

}  // namespace

BENCHMARK(BM_LoadAndCleanUpAFullStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteUnuseWith1000StrayFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SplitSearchSliceOf100Steps)->Unit(benchmark::kMicrosecond);
