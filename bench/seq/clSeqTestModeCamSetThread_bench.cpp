// CAMERA SETTING drawn against Mesa under Xvfb with the fake camera streaming its moving bars:
// one frame of the page as the frame loop runs it (the camera manager's step of its three-frame
// cycle: capture and upload, render the view, read back; then the page's texts and the live
// picture, the sequence layer's sprites drawn and the frame ended by glFinish), at the game's
// 1360 x 768. BM_ConvertYUYVFrame of bench_system is the conversion that the capture step holds.
#include "common/clConfig.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteManager.h"
#include "data/sprite/sprite_data.h"
#include "datagen/DataGenerator.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clCameraDeviceManager.h"
#include "system/clGraphics.h"
#include "testmode/clSeqTestModeCamSetThread.h"
#include "testmode/clTestMode.h"

#include "support/BenchSpriteContext.h"
#include "support/BenchWindow.h"
#include "support/FakeCamera.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;

class clCamSetScene {
    clBenchSpriteContext m_context;  // first in, last out
    FakeCamera m_camera;

public:
    clCamSetScene() : m_context("test-mode-camset-bench") {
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
        new clConfig();
        new clTestMode();
        new clCameraDeviceManager();
        clCameraDeviceManager& camera = *clCameraDeviceManager::getInstance();
        camera.Init();
        for (int step = 0; step < 700 && !camera.WaitInit(); ++step) {
        }
        started = camera.Start(0, 6, 640, 467);
        page = std::make_unique<clSeqTestModeCamSetThread>();
    }
    ~clCamSetScene() {
        page.reset();
        teSingleton<clCameraDeviceManager>::destroyInstance();
        clTestMode::destroyInstance();
        clConfig::destroyInstance();
        clGraphics::destroyInstance();
        clImageResourceManager::destroyInstance();
        clAppSystem::destroy();
    }
    clCamSetScene(clCamSetScene const&) = delete;
    clCamSetScene& operator=(clCamSetScene const&) = delete;

    void frame() {
        clGraphics* const graphics = clGraphics::getInstance();
        clCameraDeviceManager::getInstance()->Update();
        graphics->beginSprite();
        page->Draw();
        graphics->endSprite();
        graphics->drawSprites();
        glFinish();
    }

    std::unique_ptr<clSeqTestModeCamSetThread> page;
    bool started = false;
};

void BM_TestModeCameraSettingFrame(benchmark::State& state) {
    if (!OpenBenchWindow(WINDOW_W, WINDOW_H)) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    clCamSetScene scene;
    if (!scene.started) {
        state.SkipWithError("the fake camera did not stream");
        return;
    }
    for (auto _ : state) {
        scene.frame();
    }
}
BENCHMARK(BM_TestModeCameraSettingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
