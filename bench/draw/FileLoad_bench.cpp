// Load times of model files and DDS textures: 200 generated files of each kind, loaded from disk
// through the model pool and the texture table. The texture case needs a display (Xvfb).
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ModelWriter.h"

#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <SDL.h>
#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {

constexpr int FILE_COUNT = 200;

// A scratch directory holding the generated files, removed at exit.
class clScratch {
public:
    // unique_path replaces each % with a random hexadecimal digit, so runs at the same time get
    // different directories.
    clScratch() : m_dir(fs::temp_directory_path() / fs::unique_path("bench-draw-%%%%-%%%%")) {
        fs::create_directories(m_dir);
    }
    ~clScratch() {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor that runs at program exit.
        boost::system::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // The stream closes when the function returns, so the data has been handed to the system
    // before a caller can open the returned path.
    std::string write(std::string const& name, std::string const& bytes) const {
        std::string const path = (m_dir / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    fs::path m_dir;
};

// Created on the first call and shared by both benchmarks, so file names must be distinct across
// them.
clScratch const& Scratch() {
    static clScratch const scratch;
    return scratch;
}

// A car-sized model: 40 nodes of one 24-vertex mesh each under one root, 4 materials.
std::string BenchModel() {
    nsToolkit::stModelDesc model;
    model.materials.resize(4);
    model.textures = {"a.dds", "b.dds"};
    nsToolkit::stNodeDesc root;
    root.name = "root";
    for (int i = 0; i < 40; ++i) {
        nsToolkit::stNodeDesc part;
        part.name = "part" + std::to_string(i);
        // The size argument grows from 0.1 to 4.0 and the second one cycles through 0 to 3,
        // matching the four materials: part 39 gets 4.0 and 3.
        part.meshes.push_back(nsToolkit::MakeCubeMesh(0.1f * static_cast<float>(i + 1), i % 4));
        root.children.push_back(part);
    }
    model.topNodes = {root};
    return nsToolkit::WriteModel(model);
}

void BM_LoadModelFiles(benchmark::State& state) {
    std::string const bytes = BenchModel();
    std::vector<std::string> paths;
    for (int i = 0; i < FILE_COUNT; ++i) {
        // The content is identical but the paths differ, so no path is requested twice within one
        // pass.
        paths.push_back(Scratch().write("model" + std::to_string(i) + ".bin", bytes));
    }
    for (auto _ : state) {
        for (auto const& path : paths) {
            // The model lives for one turn of the inner loop, so its destruction is timed along
            // with its loading.
            clModel const model(path.c_str());
            benchmark::DoNotOptimize(model.getRoot().materialCount());
        }
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    // The rate counts 200 files per iteration, and kInvert turns it into seconds per file: a pass
    // of 0.1 s gives 0.0005 s.
    state.counters["per_file"] =
        benchmark::Counter(FILE_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadModelFiles)->Unit(benchmark::kMillisecond);

bool EnsureContext() {
    return OpenBenchWindow(64, 64);
}

// 256×256 textures with full mip chains, as DXT1 (range 0) or DXT5 (range 1).
void BM_LoadTextures(benchmark::State& state) {
    if (!EnsureContext()) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    mmCreateTextureControler();
    nsToolkit::enDDSFormat const format = state.range(0) == 0 ? nsToolkit::enDDSFormat::DXT1 : nsToolkit::enDDSFormat::DXT5;
    std::string const bytes = nsToolkit::WriteDDS(format, nsToolkit::GradientImage(256, 256), true);
    std::vector<std::string> paths;
    for (int i = 0; i < FILE_COUNT; ++i) {
        // The range value in the name keeps the DXT1 and DXT5 runs from overwriting each other's
        // files in the shared directory.
        paths.push_back(Scratch().write("texture" + std::to_string(state.range(0)) + "_" + std::to_string(i) + ".dds", bytes));
    }
    std::vector<int> slots(FILE_COUNT);
    for (auto _ : state) {
        for (int i = 0; i < FILE_COUNT; ++i) {
            slots[static_cast<size_t>(i)] = mmAcquireTexture(paths[static_cast<size_t>(i)].c_str(),
                                                             mmTextureName(paths[static_cast<size_t>(i)].c_str()), GL_REPEAT);
        }
        // Stands inside the timed part, so uploads the driver has put off are still counted.
        glFinish();
        state.PauseTiming();
        // Pairs each acquire of the pass with one release, untimed, before the next pass asks for
        // the same paths again. Without it the references would pile up from pass to pass.
        for (int const slot : slots) {
            mmReleaseTexture(slot);
        }
        state.ResumeTiming();
    }
    mmDestoryTextureControler();
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["per_file"] =
        benchmark::Counter(FILE_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadTextures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
