// The operator's main menu drawn against Mesa under Xvfb: one frame of its drawing (the title, the
// two switch hints and the eight rows, each text through a sprite font made and dropped for that
// text alone, as the test mode draws), the sequence layer's sprites drawn and the frame ended by
// glFinish, at the game's 1360 x 768. SOUND TEST, the page with the most lines, is drawn the same
// way beside it.
#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DataGenerator.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"
#include "testmode/clSeqTestModeSoundTestThread.h"
#include "testmode/clSeqTestModeThread.h"
#include "testmode/clTestMode.h"

#include "support/BenchSpriteContext.h"
#include "support/BenchWindow.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;

template <typename tPage>
class clMenuScene {
    clBenchSpriteContext m_context;  // first in, last out

public:
    clMenuScene() : m_context("test-mode-menu-bench") {
        for (nsDataGen::stStep const& step : nsDataGen::Steps()) {
            if (step.name == "sprite_fonts") {
                step.run(nsDataGen::stContext{m_context.dir(), GAME_ASSET_DIR});
            }
        }
        SCREEN_W = WINDOW_W;
        SCREEN_H = WINDOW_H;
        clAppSystem::create();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        new clGraphics();
        new clTestMode();
        menu = std::make_unique<tPage>();
    }
    ~clMenuScene() {
        menu.reset();
        clTestMode::destroyInstance();
        clGraphics::destroyInstance();
        clImageResourceManager::destroyInstance();
        clAppSystem::destroy();
    }
    clMenuScene(clMenuScene const&) = delete;
    clMenuScene& operator=(clMenuScene const&) = delete;

    void frame() {
        clGraphics* const graphics = clGraphics::getInstance();
        graphics->beginSprite();
        menu->Draw();
        graphics->endSprite();
        graphics->drawSprites();
        glFinish();
    }

    std::unique_ptr<tPage> menu;
};

template <typename tPage>
void BM_TestModePageFrame(benchmark::State& state) {
    if (!OpenBenchWindow(WINDOW_W, WINDOW_H)) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    clMenuScene<tPage> scene;
    std::size_t sprites = 0;
    for (auto _ : state) {
        scene.frame();
        sprites += clGraphics::getInstance()->getSpriteManager()->getPackets().size();
    }
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(state.iterations());
}
void BM_TestModeMainMenuFrame(benchmark::State& state) {
    BM_TestModePageFrame<clSeqTestModeThread>(state);
}
BENCHMARK(BM_TestModeMainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TestModeSoundTestFrame(benchmark::State& state) {
    BM_TestModePageFrame<clSeqTestModeSoundTestThread>(state);
}
BENCHMARK(BM_TestModeSoundTestFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
