#include "common/clFileSaveSystem.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <string>

// One mirrored save of a player-record-sized body: the frame, two temporary files put on disk with
// fsync, two renames and two directory syncs. The figure is dominated by the disk's sync latency,
// so run it on the disk the cabinet's save trees live on.

namespace {

namespace fs = boost::filesystem;

// A fresh working directory with empty save trees, removed afterwards.
class SaveTreesInTemp {
public:
    SaveTreesInTemp()
        : m_dir(fs::temp_directory_path() / fs::unique_path("game-bench-%%%%-%%%%")), m_previous(fs::current_path()) {
        fs::create_directories(m_dir / "save0");
        fs::create_directories(m_dir / "save1");
        fs::current_path(m_dir);
    }
    ~SaveTreesInTemp() {
        boost::system::error_code ignored;
        fs::current_path(m_previous, ignored);
        fs::remove_all(m_dir, ignored);
    }

private:
    fs::path m_dir;
    fs::path m_previous;
};

void BM_MirroredSave(benchmark::State& state) {
    SaveTreesInTemp trees;
    std::string body(static_cast<std::size_t>(state.range(0)), '\0');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 31);
    }
    for (auto _ : state) {
        clFileSaveSystem file("record.bin", "wb");
        file.write(body.data(), 1, body.size());
        file.close();
        if (file.isError()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MirroredSave)->Arg(3704)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadSave(benchmark::State& state) {
    SaveTreesInTemp trees;
    {
        clFileSaveSystem file("record.bin", "wb");
        std::string const body(static_cast<std::size_t>(state.range(0)), 'r');
        file.write(body.data(), 1, body.size());
    }
    for (auto _ : state) {
        clFileSaveSystem file("record.bin", "rb");
        benchmark::DoNotOptimize(file.isOpen());
    }
}
BENCHMARK(BM_ReadSave)->Arg(3704)->Unit(benchmark::kMicrosecond);

}  // namespace
