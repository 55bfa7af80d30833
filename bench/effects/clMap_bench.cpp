#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "datagen/DataGenerator.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "effects/clMap.h"
#include "game/clGame.h"
#include "game/clLineManager.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/RaceSceneAreaData.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <set>
#include <string>


// One frame of a city map at its busiest area (the area with the most entries), as the race scene
// runs it: map Update, then Draw with the translucent queue drawn, seen from the area's first-frame
// camera, against Mesa under Xvfb (the time includes the driver's work on the calling thread).
// The argument is the course, 1 to 4.

namespace {

bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        std::set<std::string> const wanted{"tracks", "models_animated", "tracks_map", "tracks_scenery", "draw_shaders"};
        int const ran = nsBench::WriteSampleSteps("game-bench-%%%%-%%%%",
                                                  [&wanted](std::string const& name) { return wanted.count(name) != 0; });
        return ran == static_cast<int>(wanted.size()) && OpenBenchWindow(640, 480);
    }();
    if (!ready) state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    return ready;
}

void BM_MapFrame(benchmark::State& state) {
    if (!Prepare(state)) return;
    int const course = static_cast<int>(state.range(0));
    nsBench::clBenchRaceWorld const world(static_cast<enGameCourseId>(course));
    {
        clMap map(static_cast<enGameCourseId>(course), false);
        int busiest = 0;
        for (int area = 0; area + 1 < map.GetAreaIndexMax(); ++area) {
            if (map.GetSplitMap(area).entries.size() > map.GetSplitMap(busiest).entries.size()) busiest = area;
        }
        clLineManager::stPoint record;
        record.m_registered = true;
        record.m_point = map.GetSplitMap(busiest).first;
        record.m_lap = 1;
        clLineManager::getInstance()->setPointData(clGame::getInstance()->m_own_pcb, record);
        clMMVIEW view(0, 0, 640, 480, 53.08f, 1.0f, 100000.0f);
        view.setupView();
        view.setCullFar(38000.0f);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, nsRaceSceneArea::AREA_DATA[course - 1].cameras[busiest]);
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            map.Update();
            map.Draw();
            clDrawManager::getInstance()->drawAlphaMesh();
            glFinish();
        }
        state.counters["area"] = busiest;
        state.counters["entries"] = static_cast<double>(map.GetSplitMap(busiest).entries.size());
        clMMVIEW::active = nullptr;
    }
}

BENCHMARK(BM_MapFrame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
