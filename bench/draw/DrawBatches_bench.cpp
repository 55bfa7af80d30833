#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawPrimitiveVBO.h"
#include "draw/clDrawPrimitives.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "graphics/GLExtensions.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "toolkit/ModelWriter.h"

#include <GL/glew.h>
#include <SDL.h>
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// One frame of 1,000 small flames (the size of the nitro-fire pool) drawn two ways: as one
// instanced batch, whose instances are placed on the processor and drawn in one call, and as one
// static batch drawn 1,000 times with a world matrix each. Each frame places every flame anew.
// Runs against Mesa under Xvfb; the times include the driver's work (glFinish ends each frame).

namespace {

constexpr int kFlames = 1000;

bool OpenWindow() {
    return OpenBenchWindow(640, 480);
}

// The managers the batches need, in a run directory of their own with the flame model.
class clFlameScene {
public:
    clFlameScene() {
        char pattern[] = "/tmp/batch-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::filesystem::current_path(m_dir);
        new clRenderState();
        new clMatrixStack();
        clConfig* const config = new clConfig();
        config->USE_DRAW_SHADER = false;
        config->USE_INDEX_MESH = true;
        mmCreateTextureControler();
        new clLightControl();
        new clDrawManager();
        m_view = std::make_unique<clMMVIEW>(0, 0, 640, 480, 60.0f, 1.0f, 200.0f);
        nsToolkit::stModelDesc model;
        model.materials.resize(1);
        nsToolkit::stNodeDesc node;
        node.name = "flame";
        node.boundRadius = 0.5f;
        node.meshes.push_back(nsToolkit::MakeCubeMesh(0.2f, 0));
        model.topNodes = {node};
        std::string const bytes = nsToolkit::WriteModel(model);
        std::ofstream("flame.mdl", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~clFlameScene() {
        teSingleton<clDrawManager>::destroyInstance();
        teSingleton<clLightControl>::destroyInstance();
        mmDestoryTextureControler();
        teSingleton<clConfig>::destroyInstance();
        teSingleton<clMatrixStack>::destroyInstance();
        teSingleton<clRenderState>::destroyInstance();
        clMMVIEW::active = nullptr;
        std::filesystem::current_path("/");
        std::filesystem::remove_all(m_dir);
    }
    clFlameScene(clFlameScene const&) = delete;
    clFlameScene& operator=(clFlameScene const&) = delete;

    void begin() {
        m_view->setupView();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Flame i of frame f: a grid in front of the camera, swaying with time.
    static clMatrix44f Place(int i, int f) {
        clMatrix44f m = clMatrix44f::Identity();
        m[12] = static_cast<float>(i % 40) * 0.8f - 16.0f;
        m[13] = static_cast<float>(i / 40) * 0.6f - 7.5f + 0.2f * std::sin(0.1f * static_cast<float>(f + i));
        m[14] = -25.0f;
        return m;
    }

private:
    std::string m_dir;
    std::unique_ptr<clMMVIEW> m_view;
};

void BM_InstancedBatchFrame(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    clFlameScene scene;
    clDrawPrimitiveVBO batch("flame.mdl", kFlames, true, false);
    int frame = 0;
    for (auto _ : state) {
        scene.begin();
        for (int i = 0; i < kFlames; ++i) {
            batch.setMatrix(i, clFlameScene::Place(i, frame));
            batch.setModulateAlpha(i, 0.5f + 0.5f * static_cast<float>(i % 2));
        }
        batch.draw(true, kFlames);
        glFinish();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kFlames);
}
BENCHMARK(BM_InstancedBatchFrame)->Unit(benchmark::kMillisecond);

void BM_StaticBatchFrame(benchmark::State& state) {
    if (!OpenWindow()) {
        state.SkipWithError("no display");
        return;
    }
    clFlameScene scene;
    clDrawPrimitives batch("flame.mdl", false, false);
    int frame = 0;
    for (auto _ : state) {
        scene.begin();
        batch.bind(true, false);
        for (int i = 0; i < kFlames; ++i) {
            batch.draw(clFlameScene::Place(i, frame), clVector4f(1.0f, 1.0f, 1.0f, 0.5f + 0.5f * static_cast<float>(i % 2)));
        }
        batch.unbind();
        glFinish();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kFlames);
}
BENCHMARK(BM_StaticBatchFrame)->Unit(benchmark::kMillisecond);

}  // namespace
