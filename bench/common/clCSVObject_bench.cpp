#include "common/clCSVObject.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

// Every tuning table of the game is parsed once per run, most of them during the start-up
// preload: this measures the parser on a 1 MiB table shaped like the game's (section markers,
// keys, numbers, a few quoted cells and comment rows, CRLF line ends).

namespace {

std::size_t const kTableBytes = 1 << 20;

std::string const& Table() {
    static std::string const text = [] {
        std::string t;
        t.reserve(kTableBytes + 256);
        for (int row = 0; t.size() < kTableBytes; ++row) {
            if (row % 50 == 0) {
                t += "<<section-" + std::to_string(row / 50) + ">>\r\n";
            } else if (row % 17 == 0) {
                t += "// tuned by hand,do not sort\r\n";
            } else {
                t += "KEY_" + std::to_string(row) + "," + std::to_string(row * 37 % 1000) + "," +
                     std::to_string(row % 7) + ".25,-" + std::to_string(row % 13) +
                     ",\"note, with a comma\",TRUE\r\n";
            }
        }
        return t;
    }();
    return text;
}

void BM_ParseTable(benchmark::State& state) {
    std::string const& text = Table();
    for (auto _ : state) {
        clCSVObject table;
        table.loadString(text);
        benchmark::DoNotOptimize(table.getSheet().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTable)->Unit(benchmark::kMillisecond);

void BM_ReadTableFile(benchmark::State& state) {
    namespace fs = boost::filesystem;
    fs::path const path = fs::temp_directory_path() / fs::unique_path("bench-%%%%-%%%%.csv");
    std::ofstream(path.string(), std::ios::binary) << Table();
    for (auto _ : state) {
        clCSVObject const table(path.string());
        benchmark::DoNotOptimize(table.getSheet().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
    fs::remove(path);
}
BENCHMARK(BM_ReadTableFile)->Unit(benchmark::kMillisecond);

}  // namespace
