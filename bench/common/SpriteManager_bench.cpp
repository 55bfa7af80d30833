#include "support/NullGLStateCalls.h"
#include "common/clImageResourceManager.h"
#include "common/clShaderManager.h"
#include "common/clSpriteEntry.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "draw/clMMTEXCTRL.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"
#include "toolkit/DdsWriter.h"
#include "toolkit/ShaderSources.h"

#include "support/BenchSpriteContext.h"
#include "support/BenchWindow.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// One frame of 2,000 sprites (the size of a busy menu with its texts): entering them into a sprite
// manager (each a positioned sprite whose corners are computed at entry), closing the frame (the
// depth sort) and drawing it. The sprites use 20 images in runs of 25, as glyphs and icons do.
// BM_SpriteEnter times the entry and the sort alone; BM_SpriteFrame/0 adds the draw through a call
// table that sends nothing to OpenGL (the cost of our own code), /1 draws through Mesa with the
// sprite programs and ends with glFinish.

namespace {

constexpr int kSprites = 2000;
constexpr int kImages = 20;
constexpr int kFirstImage = 100;


// The managers a sprite frame needs, with 20 small images, in a run directory of its own.
class clSpriteScene {
public:
    clSpriteScene() : m_context("sprite-bench"), m_dir(m_context.dir()), m_rows(ImageFileList, ImageFileList + IMAGE_FILE_COUNT) {
        for (int i = 0; i < kImages; ++i) {
            m_names.push_back(m_dir + "/sprite_" + std::to_string(i) + ".dds");
            std::ofstream(m_names.back(), std::ios::binary)
                << nsToolkit::WriteDDS(nsToolkit::enDDSFormat::DXT5, nsToolkit::CheckerImage(32, 32, 4), false);
            stImageFileData& row = m_rows[static_cast<std::size_t>(kFirstImage + i)];
            row.fileName = m_names.back().c_str();
            row.size[0] = row.size[1] = row.realSize[0] = row.realSize[1] = 32.0f;
            row.alpha = 1;
        }
        clImageResourceManager::create(m_rows.data(), IMAGE_FILE_COUNT);
        sprites = std::make_unique<clSpriteManager>(kSprites);
    }
    ~clSpriteScene() {
        sprites.reset();
        clImageResourceManager::destroyInstance();
    }

    void enter() {
        sprites->begin();
        for (int i = 0; i < kSprites; ++i) {
            clSpriteEntry e;
            e.m_image = kFirstImage + (i / 25) % kImages;
            e.m_x = static_cast<float>((i * 37) % 1300);
            e.m_y = static_cast<float>((i * 53) % 740);
            e.m_pivot_x = e.m_pivot_y = 0.5f;
            e.m_depth = static_cast<float>(i % 3 == 0);
            sprites->entry(e);
        }
        sprites->end();
    }

    std::unique_ptr<clSpriteManager> sprites;

private:
    clBenchSpriteContext m_context;
    std::string m_dir;
    std::vector<stImageFileData> m_rows;
    std::deque<std::string> m_names;
};

void BM_SpriteEnter(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    clSpriteScene scene;
    for (auto _ : state) {
        scene.enter();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteEnter)->Unit(benchmark::kMicrosecond);

void BM_SpriteFrame(benchmark::State& state) {
    if (!OpenBenchWindow(1360, 768)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    SCREEN_W = 1360;
    SCREEN_H = 768;
    clSpriteScene scene;
    bool const driver = state.range(0) != 0;
    clNullGLStateCalls null;
    scene.enter();
    scene.sprites->draw(0, 0, 0, 0);  // makes the buffers and loads the images once
    clGLStateCalls* const previous = driver ? nullptr : SetGLStateCalls(&null);
    for (auto _ : state) {
        scene.enter();
        scene.sprites->draw(0, 0, 0, 0);
        if (driver) {
            glFinish();
        }
    }
    if (!driver) {
        SetGLStateCalls(previous);
        state.counters["draw_calls"] = static_cast<double>(null.draws) / static_cast<double>(state.iterations());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
