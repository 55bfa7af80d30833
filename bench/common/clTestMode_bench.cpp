#include "main/SaveDirectories.h"
#include "testmode/clTestMode.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

// The operator's settings store against its files: the start-up load with every file of
// "testmode/" present, and the saves at the end of every play (six bookkeeping files, the
// power-on time, coin.bin and the clock setting, each mirrored with its syncs). Like the mirrored
// save, the second is bound by the disk's sync latency.

namespace {

namespace fs = boost::filesystem;

class StoreTreesInTemp {
public:
    StoreTreesInTemp()
        : m_dir(fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%")), m_previous(fs::current_path()) {
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
        CreateSaveDirectories();
    }
    ~StoreTreesInTemp() {
        boost::system::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_dir, ignored);
    }

private:
    fs::path m_dir;
    fs::path m_previous;
};

void SaveEndOfPlay(clTestMode& store) {
    store.SavePowerTime();
    store.SaveParamBK1();
    store.SaveParamBK2();
    store.SaveParamBK3();
    store.SaveParamBK4();
    store.SaveParamBK5();
    store.SaveParamBK6();
    store.SavePowerTime();
    store.SaveCoin();
    store.SaveClockDifference();
}

void SaveEveryFile(clTestMode& store) {
    store.saveGameOptionsParam(false);
    store.saveIFInitParam(false);
    store.SaveSoundParam();
    store.SaveCoinParam();
    store.SaveCamSetParam();
    store.SaveOtherModeParam();
    store.saveSoundTestParam(false);
    store.SaveCamErrorFlag();
    store.SaveDummyGhostId();
    SaveEndOfPlay(store);
}

void BM_TestModeStoreConstruction(benchmark::State& state) {
    StoreTreesInTemp trees;
    {
        clTestMode store;
        SaveEveryFile(store);
        clTestMode::sm_instance = nullptr;
    }
    for (auto _ : state) {
        clTestMode store;
        benchmark::DoNotOptimize(store.m_param.data());
        clTestMode::sm_instance = nullptr;
    }
}
BENCHMARK(BM_TestModeStoreConstruction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TestModeEndOfPlaySaves(benchmark::State& state) {
    StoreTreesInTemp trees;
    clTestMode store;
    for (auto _ : state) {
        store.AddCount(TM_PLAY_COUNT, 1);
        SaveEndOfPlay(store);
    }
    clTestMode::sm_instance = nullptr;
}
BENCHMARK(BM_TestModeEndOfPlaySaves)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
