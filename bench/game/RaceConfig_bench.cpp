// The race configuration of a Single race whose seven opponents are stored players: seven gzipped
// ten-minute trails read from the save tree, unpacked and written to its tmp directory.
#include "common/clFileSaveSystem.h"
#include "common/clGzip.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "toolkit/HeadlessRace.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

// A save tree holding seven stored trails of a ten-minute run; the working directory becomes its
// root. The trail's size in bytes, 0 when it could not be made.
size_t PrepareTree() {
    static size_t const size = [] {
        fs::path const root = fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%");
        for (char const* sub : {"save0/tmp", "save1/tmp", "save0/ghost/trail", "save1/ghost/trail"}) {
            fs::create_directories(root / sub);
        }
        fs::current_path(root);
        nsToolkit::stHeadlessRace slow;  // slow enough not to finish inside the ten minutes
        slow.mode = enGameMode_TimeAttack;
        slow.course = enGameCourseId_Chicago;
        slow.pace = 0.2f;
        slow.seconds = 600.0f;
        slow.record = "plain.bin";
        nsToolkit::RunHeadlessRace(slow);
        std::ifstream in("plain.bin", std::ios::binary);
        std::ostringstream packed;
        if (!in || !Gzip(in, packed)) return size_t(0);
        std::string const body = packed.str();
        for (int slot = 0; slot < 7; ++slot) {
            clFileSaveSystem file;
            if (!file.open("ghost/trail/stored" + std::to_string(slot) + ".bin", "wb")) return size_t(0);
            file.write(body.data(), body.size(), 1);
            file.close();
        }
        return static_cast<size_t>(fs::file_size("plain.bin"));
    }();
    return size;
}

void BM_SetSConfigPlaySevenStoredTrails(benchmark::State& state) {
    size_t const trail = PrepareTree();
    if (trail == 0) {
        state.SkipWithError("no stored trails");
        return;
    }
    auto game = std::make_unique<clGame>();
    auto ghost = std::make_unique<clGhost>();
    game->ClearAll(enGameMode_Single, enGameCourseId_Chicago);
    for (int slot = 0; slot < 7; ++slot) {
        stGhostExtract filled;
        filled.m_owner_pcb = static_cast<uint8_t>(game->OwnEntry());
        filled.m_skill = 3;
        filled.m_car = 6;
        filled.m_ghost_db = enGhostDB_PinPlayer;
        std::snprintf(filled.m_trail_file.data(), filled.m_trail_file.size(), "ghost/trail/stored%d.bin", slot);
        ghost->SetExtract(slot, &filled);
    }
    for (auto _ : state) {
        game->SetSConfigPlay(false);
        benchmark::DoNotOptimize(game->m_config.Sampling.sFileAry[6].size());
    }
    state.counters["trail_bytes"] = static_cast<double>(trail);
    ghost.reset();
    clGhost::sm_instance = nullptr;
    game.reset();
    clGame::sm_instance = nullptr;
}
BENCHMARK(BM_SetSConfigPlaySevenStoredTrails)->Unit(benchmark::kMillisecond);

}  // namespace
