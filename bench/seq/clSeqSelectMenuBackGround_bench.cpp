// The select menu's 3-D background against Mesa under Xvfb on the generated sample tree: one frame
// of the car select (the update, the stage into the reflection buffer, the eight cars mirrored, the
// stage over them, the eight cars, the scene laid over the window), drawn at the game's
// 1360 x 768 and ended by glFinish, so that the wall time holds the driver's work.
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarFBOManager.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/clSeqSelectMenuThread.h"
#include "support/BenchWindow.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;

bool Prepare() {
    static bool const ready = [] {
        int const ran = nsBench::WriteSampleSteps("select-menu-bench-%%%%-%%%%", [](std::string const& name) {
            return nsBench::IsVehicleStep(name) || name == "config" || name == "models_animated" || name == "draw_shaders" ||
                   name == "tables_seq_sheets" || name == "tables_seq_sheets_menu_car" ||
                   name == "tables_seq_sheets_select_menu";
        });
        if (ran <= 0) {
            std::fprintf(stderr, "a step of the sample tree failed\n");
            return false;
        }
        if (!OpenBenchWindow(WINDOW_W, WINDOW_H, true)) return false;
        SCREEN_W = WINDOW_W;
        SCREEN_H = WINDOW_H;
        // The managers live to the end of the process; those another benchmark made are kept.
        if (clConfig::getInstance() == nullptr) new clConfig();
        if (clRenderState::getInstance() == nullptr) new clRenderState();
        if (clMatrixStack::getInstance() == nullptr) new clMatrixStack();
        if (mm_control_texture == nullptr) mmCreateTextureControler();
        if (clCSVObjectManager::getInstance() == nullptr) new clCSVObjectManager(64);
        if (clDrawManager::getInstance() == nullptr) new clDrawManager();
        if (clGame::getInstance() == nullptr) new clGame();
        if (clCarFBOManager::getInstance() == nullptr) new clCarFBOManager();
        if (clFrameBufferObjectManager::getInstance() == nullptr) new clFrameBufferObjectManager();
        return true;
    }();
    return ready;
}

void BM_SelectMenuBackGroundCarSelectFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
        return;
    }
    auto background = std::make_unique<clSeqSelectMenuThread::clBackGround>();
    background->SetCarSelect();
    background->SkipChange();
    for (auto _ : state) {
        background->Update();
        background->Draw();
        glFinish();
    }
    // The front car stands in the middle of the window: a black middle means nothing was timed.
    unsigned char middle[4] = {0, 0, 0, 0};
    glReadPixels(WINDOW_W / 2, WINDOW_H / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    if (middle[0] == 0 && middle[1] == 0 && middle[2] == 0) state.SkipWithError("the car select drew nothing");
    background.reset();
    clMMVIEW::active = nullptr;
}
BENCHMARK(BM_SelectMenuBackGroundCarSelectFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
