// The car display against Mesa under Xvfb on the generated sample cars: building one display
// (race: three levels, both buffers merged; menu: one level, the body buffer) and drawing eleven
// cars at mixed depths (bodies, tyres, wheels and glass, as the car manager's passes do), each
// ending in glFinish so that the wall time holds the driver's work.
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "datagen/DataGenerator.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarDisp2.h"
#include "effects/clCarFBOManager.h"
#include "draw/clLightControl.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <memory>
#include <vector>

namespace {

// Holds what both benchmarks share. The managers are made with plain new and are not destroyed
// here, because the only instance is the static one in Setting(), which lasts until the process
// ends.
class clDispSetting {
public:
    clDispSetting() {
        nsBench::WriteSampleSteps("car-disp-%%%%-%%%%", nsBench::IsVehicleStep);
        m_dir = boost::filesystem::current_path();
        new clConfig();
        new clRenderState();
        new clMatrixStack();
        mmCreateTextureControler();
        new clCSVObjectManager(64);
        new clLightControl();
        new clDrawManager();
        new clCarFBOManager();
        m_view = std::make_unique<clMMVIEW>(0, 0, 640, 480, 60.0f, 1.0f, 1000.0f);
        m_view->setupView();
    }
    ~clDispSetting() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_dir, ignored);
    }

private:
    boost::filesystem::path m_dir;
    std::unique_ptr<clMMVIEW> m_view;
};

// Checks the window before reaching the static, so the managers are not constructed without one.
// After a failure the static is still unbuilt, and a later call tries again; after a success the
// same instance is returned.
clDispSetting* Setting() {
    if (!OpenBenchWindow(640, 480)) {
        return nullptr;
    }
    static clDispSetting setting;
    return &setting;
}

// Derives the fittings from the car number so that the cars differ: car 4 gets colour 5, wing 2
// and wheel 5, while car 1 gets colour 2, wing 2 and wheel 1. The remainders keep colours within 1
// to 8 and wings within 1 to 3.
clCarConstructParam Car(int car) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetColorId(1 + car % 8);
    param.SetWingId(1 + car % 3);
    param.SetWheelId(car % 2 == 0 ? 5 : 1);
    param.SetStageId(2);
    return param;
}

// Argument 1: a menu display.
void BM_BuildDisplay(benchmark::State& state) {
    if (Setting() == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    bool const menu = state.range(0) != 0;
    for (auto _ : state) {
        // The display is local to the iteration, so its destruction, which follows glFinish, is
        // part of the measured time too.
        clCarDisp2 disp(Car(4), menu, -1);
        glFinish();
    }
    state.SetLabel(menu ? "menu" : "race");
}
BENCHMARK(BM_BuildDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawElevenCars(benchmark::State& state) {
    if (Setting() == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    std::vector<std::unique_ptr<clCarDisp2>> cars;
    for (int i = 0; i < 11; ++i) {
        // Car numbers run from 1 to 8 and start again, so cars 1 to 3 appear twice, but the last
        // argument differs for each display. The positions below cycle through x = -20, 0 and 20
        // while the depth grows by 40 per car.
        cars.push_back(std::make_unique<clCarDisp2>(Car(1 + i % 8), false, i));
        clMatrix44f where = clMatrix44f::Identity();
        where[12] = static_cast<float>(i % 3 - 1) * 20.0f;
        where[13] = -5.0f;
        where[14] = -30.0f - 40.0f * static_cast<float>(i);  // 30 to 430: every level
        cars.back()->SetMatrix(where);
    }
    clDrawManager& manager = *clDrawManager::getInstance();
    for (auto _ : state) {
        manager.clrAlphaMesh();
        for (auto& car : cars) {
            car->Update();
        }
        // The part is the outer loop, so the bodies of the eleven cars are drawn before the first
        // tyre, and the tyres before the first wheel.
        for (auto id : {clCarDispInterface::DRAW_ID_BODY, clCarDispInterface::DRAW_ID_TIRE, clCarDispInterface::DRAW_ID_WHEEL}) {
            for (auto& car : cars) {
                car->Draw(id);
            }
        }
        // The queued translucent meshes and then the glass follow the opaque passes, so they blend
        // over finished cars.
        manager.drawAlphaMesh();
        for (auto& car : cars) {
            car->Draw(clCarDispInterface::DRAW_ID_BODY_ALPHA);
        }
        glFinish();
    }
}
BENCHMARK(BM_DrawElevenCars)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
