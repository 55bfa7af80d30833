#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clCourseLight.h"
#include "effects/clEffectManager.h"
#include "draw/clLightControl.h"
#include "effects/clOtherCarManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <set>
#include <string>

// One frame of the race scene's traffic and course light on the generated Chicago (1) and New York
// (4) lines: traffic Update and Draw, course-light Update, ended by glFinish. The own car stands
// at a course point where traffic keeps coming (Chicago 40, New York 90) with the camera behind
// it; 600 frames run before the timing, so the pool holds its steady number of cars. Against Mesa
// under Xvfb (the time includes the driver's work on the calling thread).

namespace {

bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        std::set<std::string> const wanted{"tracks", "tracks_display", "vehicle_traffic", "draw_shaders"};
        int const ran = nsBench::WriteSampleSteps("game-bench-%%%%-%%%%",
                                                  [&wanted](std::string const& name) { return wanted.count(name) != 0; });
        return ran == static_cast<int>(wanted.size()) && OpenBenchWindow(640, 480);
    }();
    if (!ready) state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    return ready;
}

void PutPlayer(int point) {
    clLineManager& line = *clLineManager::getInstance();
    clVector3f const at = line.GetPos(point);
    clVector3f const ahead = line.GetPos(point + 4);
    float dx = ahead.x - at.x;
    float dz = ahead.z - at.z;
    float const length = std::sqrt(dx * dx + dz * dz);
    dx /= length;
    dz /= length;
    clLineManager::stPoint record;
    record.m_registered = true;
    record.m_point = point;
    record.m_lap = 1;
    record.m_pos[0] = at.x;
    record.m_pos[1] = at.y;
    record.m_pos[2] = at.z;
    line.setPointData(clGame::getInstance()->m_own_pcb, record);
    SInfoCarDisp disp;
    disp.mBody = clMatrix44f::Identity();
    disp.mBody[12] = at.x;
    disp.mBody[13] = at.y;
    disp.mBody[14] = at.z;
    clGame::getInstance()->m_car_param.SetSInfoCarDisp(static_cast<enGameEntry>(clGame::getInstance()->m_own_pcb), disp);
    clMatrix44f view;
    CreateLookAtMatrix(&view, at.x - 60.0f * dx, at.y + 25.0f, at.z - 60.0f * dz, at.x + 300.0f * dx, at.y,
                       at.z + 300.0f * dz, 0.0f, 1.0f, 0.0f);
    clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, view);
    clEffectManager::getInstance()->DrawFrameBuffer();
}

void BM_TrafficFrame(benchmark::State& state) {
    if (!Prepare(state)) return;
    fastmath_init();
    int const course = static_cast<int>(state.range(0));
    enGameCourseId const id = static_cast<enGameCourseId>(course);
    nsBench::clBenchRaceWorld const world(id);
    nsBench::clKeepOrMake<clEffectManager> const effects(id);
    {
        clCourseLight light(course);
        clOtherCarManager traffic(id);
        clMMVIEW view(0, 0, 640, 480, 53.08f, 1.0f, 100000.0f);
        view.setupView();
        view.setCullFar(38000.0f);
        PutPlayer(course == 1 ? 40 : 90);
        for (int frame = 0; frame < 600; ++frame) traffic.Update();
        int cars = 0;
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            traffic.Update();
            traffic.Draw();
            light.Update();
            glFinish();
        }
        for (int i = 0; i < clOtherCarManager::POOL_SIZE; ++i) cars += traffic.GetPoolCar(i).IsActive() ? 1 : 0;
        for (int i = 0; i < traffic.GetInitialCarCount(); ++i) cars += traffic.GetInitialCar(i).IsActive() ? 1 : 0;
        state.counters["cars"] = cars;
        clMMVIEW::active = nullptr;
    }
}

BENCHMARK(BM_TrafficFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
