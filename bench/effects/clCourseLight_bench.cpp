#include "common/clCSVObjectManager.h"
#include "datagen/DataGenerator.h"
#include "effects/clCourseLight.h"
#include "draw/clLightControl.h"
#include "game/clLineManager.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <set>
#include <string>

#include <vector>

// One frame of the course light's street-light tinting on the generated street lights of Chicago
// (1) and New York (4): the own car is put beside a different lamp of a different group every
// frame, the worst case of the blend (a new nearest lamp each time). The model is loaded once,
// outside the timing; it needs an OpenGL window (run under xvfb-run).

namespace {

bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        std::set<std::string> const wanted{"tracks", "tracks_display"};
        int const ran = nsBench::WriteSampleSteps("game-bench-%%%%-%%%%",
                                                  [&wanted](std::string const& name) { return wanted.count(name) != 0; });
        return ran == static_cast<int>(wanted.size()) && OpenBenchWindow(64, 64);
    }();
    if (!ready) state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    return ready;
}

void BM_CourseLightUpdate(benchmark::State& state) {
    if (!Prepare(state)) return;
    int const course = static_cast<int>(state.range(0));
    bool const makeTables = clCSVObjectManager::getInstance() == nullptr;
    if (makeTables) new clCSVObjectManager(16);
    {
        clLineManager line(static_cast<enGameCourseId>(course));
        clCourseLight light(course);
        clPointLightData const* const data = light.GetPointLightData();
        struct stSpot {
            int point;
            clVector3f pos;
        };
        std::vector<stSpot> spots;
        for (int a = 0; data != nullptr && a < data->GetAreaCount(); ++a) {
            for (clVector3f const& lamp : data->GetArea(a).positions) {
                spots.push_back({data->GetArea(a).first, lamp});
            }
        }
        if (spots.empty()) {
            state.SkipWithError("the course has no street lights");
        }
        std::size_t next = 0;
        for (auto _ : state) {
            if (spots.empty()) break;
            stSpot const& spot = spots[next];
            next = (next + 7) % spots.size();
            clLineManager::stPoint record;
            record.m_registered = true;
            record.m_point = spot.point;
            record.m_pos[0] = spot.pos.x + 40.0f;
            record.m_pos[1] = spot.pos.y - 60.0f;
            record.m_pos[2] = spot.pos.z;
            line.setPointData(0, record);
            light.Update();
            benchmark::DoNotOptimize(light.GetPointLightRate());
        }
        state.counters["lamps"] = static_cast<double>(spots.size());
        clLineManager::sm_instance = nullptr;
    }
    if (makeTables) teSingleton<clCSVObjectManager>::destroyInstance();
}

BENCHMARK(BM_CourseLightUpdate)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
