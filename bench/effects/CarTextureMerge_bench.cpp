// The texture merges of a car display against Mesa under Xvfb, on the generated sample car and
// wheel textures: one body merge (colour, vinyl and shadow into a 1024 x 1024 buffer with its
// mipmaps) and one wheel merge (the chosen wheel's quarter into a 256 x 256 buffer, then its
// mipmaps, or with "USE_INDEX_MESH" off its DXT1 copy). Each merge ends in glFinish, so the wall
// time is the driver's work too.
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "datagen/DataGenerator.h"
#include "draw/clMMTEXCTRL.h"
#include "effects/clCarData.h"
#include "effects/clCarFBOManager.h"
#include "effects/clCarTextureMerge.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <string>

namespace {

// The vehicle files of the sample tree in a directory of their own, and the managers the merges use.
class clMergeSetting {
public:
    clMergeSetting() {
        nsBench::WriteSampleSteps("car-merge-%%%%-%%%%", nsBench::IsVehicleStep);
        m_dir = boost::filesystem::current_path();
        new clConfig();
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
        new clCSVObjectManager(64);
        new clCarFBOManager();
        clCarConstructParam param;
        param.SetCarId(4);
        param.SetColorId(3);
        param.SetVinylId(10);
        param.SetWheelId(5);
        param.SetStageId(2);
        m_data = std::make_unique<clCarData>(param, false);
        m_merge.m_body_fbo = clCarFBOManager::getInstance()->CreateBodyFBO();
        m_merge.m_wheel_fbo = clCarFBOManager::getInstance()->CreateWheelFBO();
    }

    // The managers stay with the window to the end of the process; only the files go.
    ~clMergeSetting() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_dir, ignored);
    }

    clCarTextureMerge& merge() { return m_merge; }
    clCarData const& data() const { return *m_data; }

private:
    boost::filesystem::path m_dir;
    std::unique_ptr<clCarData> m_data;
    clCarTextureMerge m_merge;
};

clMergeSetting* Setting() {
    if (!OpenBenchWindow(640, 480)) {
        return nullptr;
    }
    static clMergeSetting setting;
    return &setting;
}

void BM_BodyMerge(benchmark::State& state) {
    clMergeSetting* const setting = Setting();
    if (setting == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    for (auto _ : state) {
        setting->merge().MergeBodyTextures(setting->data());
    }
}
BENCHMARK(BM_BodyMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 1: "USE_INDEX_MESH" off, so that the race display's DXT1 copy is made.
void BM_WheelMerge(benchmark::State& state) {
    clMergeSetting* const setting = Setting();
    if (setting == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    clConfig::getInstance()->USE_INDEX_MESH = state.range(0) == 0;
    for (auto _ : state) {
        setting->merge().MergeWheelTextures(setting->data());
    }
    state.SetLabel(state.range(0) != 0 ? "with the DXT1 copy" : "mipmaps only");
}
BENCHMARK(BM_WheelMerge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
