// The award car display against Mesa under Xvfb on the generated sample cars: one frame of the
// three cars (the update, the mirror pass and the car pass of all three, the composite), drawn at
// the game's 1360 x 768 over the window and ended by glFinish, so that the wall
// time holds the driver's work. Beside it the rival-car display's frame of one car with its
// mirror pass.
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "graphics/clFrameBufferObjectManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"
#include "seq/dress_up_parts/clCarMenu.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "seq/wait_rival/cl2DMenuForCarDisp.h"
#include "seq/wait_rival/clCarMenu.h"
#include "support/BenchWindow.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;
constexpr float MARKER_X[3] = {300.0f, 680.0f, 1060.0f};
constexpr float MARKER_Y = 480.0f;

bool Prepare() {
    static bool const ready = [] {
        int const ran = nsBench::WriteSampleSteps("dress-up-bench-%%%%-%%%%", [](std::string const& name) {
            return nsBench::IsVehicleStep(name) || name == "config" || name == "models_animated" || name == "draw_shaders" ||
                   name == "tables_seq_sheets" || name == "tables_seq_sheets_menu_car";
        });
        if (ran <= 0 || !OpenBenchWindow(WINDOW_W, WINDOW_H, true)) return false;
        new clConfig();
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
        new clCSVObjectManager(64);
        new clDrawManager();
        new clGame();
        new clCarFBOManager();
        new clFrameBufferObjectManager();
        return true;
    }();
    return ready;
}

void BM_DressUpThreeCarFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
        return;
    }
    clGame::getInstance()->m_entry[0].m_car_id = 4;
    stDressUpCarParam param;
    param.camera_left = {70.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    param.camera_center = {30.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    param.camera_right = {-10.0f, 30.0f, 190.0f, 0.0f, 4.0f, 10.0f, 0.0f};
    nsDressUpParts::cl2DMenuForCarDisp display(0, GET_PARTS_VINYL, param, 27);
    display.InitLight();
    display.m_shadow = clMenuCarDispFrame::CreateCarShadow(*display.Car(1).Car(), true);
    for (int record = 0; record < 3; ++record) {
        clEquipIcon& icon = display.Car(record).Icon();
        icon.m_dummy_box.m_x = MARKER_X[record];
        icon.m_dummy_box.m_y = MARKER_Y;
    }
    for (auto _ : state) {
        display.Update();
        display.Draw();
        glFinish();
    }
    clMMVIEW::active = nullptr;
}
BENCHMARK(BM_DressUpThreeCarFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WaitRivalCarFrame(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
        return;
    }
    clGame::getInstance()->m_entry[0].m_car_id = 4;
    {
        nsSeqWaitRival::cl2DMenuForCarDisp display(nsSeqWaitRival::cl2DMenuForCarDisp::ReadParam());
        for (auto _ : state) {
            display.Menu()->Update();
            display.Draw();
            glFinish();
        }
    }
    clMMVIEW::active = nullptr;
}
BENCHMARK(BM_WaitRivalCarFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
