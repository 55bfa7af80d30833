// The breakable roadside objects' share of a race frame on each city: the wall time of the object
// manager's Update (the collision window and the objects' flights, inside the scene's update) and of
// its Draw (the batched and individual passes under the course's object lighting, ended by
// glFinish), per frame of the auto-pilot's first 900 frames (BENCH_BO_FRAMES=N runs N), against
// Mesa under Xvfb at 1360 x 768. Reports the median and the worst frame of each and how many
// objects the city has. The scene's other draws are not timed; BM_RaceSceneFrame's "bo.Draw" step
// (BENCH_RACE_STEPS=1) shows the same pass inside a whole frame.
#include "break_object/clBOManager.h"
#include "break_object/clBO_Base.h"
#include "break_object/clBO_FragmentObject.h"
#include "common/FastMath.h"
#include "common/Rand.h"
#include "effects/clCarFBOManager.h"
#include "common/clCreateHitData.h"
#include "support/BenchWindow.h"
#include "effects/BenchSampleSteps.h"

#include "seq/util/RaceSceneFixture.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW_W = 1360;
constexpr int WINDOW_H = 768;
constexpr int FRAMES = 900;

using Clock = std::chrono::steady_clock;

bool Prepare(benchmark::State& state) {
    static bool const ready = [] {
        std::set<std::string> const wanted{"tracks",          "models_animated", "tracks_map",       "tracks_scenery",
                                           "tracks_display",  "vehicle_sheets",  "vehicle_models",   "vehicle_textures",
                                           "vehicle_traffic", "tracks_effect_map", "shader_resource", "tables",
                                           "boot_objs",       "tracks_break_objects"};
        int const ran = nsBench::WriteSampleSteps("game-bench-bo-%%%%-%%%%",
                                                  [&wanted](std::string const& name) { return wanted.count(name) != 0; });
        return ran == static_cast<int>(wanted.size()) && OpenBenchWindow(WINDOW_W, WINDOW_H, true);
    }();
    if (!ready) state.SkipWithError("no sample tree or no OpenGL window (run under xvfb-run)");
    return ready;
}

// The time from the scene's "bo.Update" step to its next step, or to the update's end.
Clock::time_point g_update_start;
double g_update_ms = 0.0;
bool g_in_update = false;

void TraceUpdate(char const* step) {
    Clock::time_point const now = Clock::now();
    if (g_in_update) {
        g_update_ms = std::chrono::duration<double, std::milli>(now - g_update_start).count();
        g_in_update = false;
    }
    if (std::string(step) == "bo.Update") {
        g_in_update = true;
        g_update_start = Clock::now();
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_BOManagerFrame(benchmark::State& state) {
    if (!Prepare(state)) return;
    int const course = static_cast<int>(state.range(0));
    fastmath_init();
    Rand::SetSeed(59);
    nsBench::clBenchRaceWorld const world(static_cast<enGameCourseId>(course));
    nsBench::clKeepOrMake<clCarFBOManager> const buffers;
    nsBench::clKeepOrMake<clGhost> const ghosts;
    nsBench::clKeepOrMake<clCreateHitData> const hits;
    std::string error;
    clCreateHitData::getInstance()->Load(&error);
    clBOManager::Initialize();
    clGame::getInstance()->m_course = course;
    char const* const asked = std::getenv("BENCH_BO_FRAMES");
    int const count = asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : FRAMES;
    std::vector<double> updates;
    std::vector<double> draws;
    int objects = 0;
    {
        clRaceScene scene(nsRaceSceneTest::RaceParam(course));
        nsRaceSceneTest::clPilotRace race(scene, course);
        if (!race.Started() || scene.GetBOManager() == nullptr) {
            state.SkipWithError("the race engine refused the race");
            return;
        }
        clBOManager const& manager = *scene.GetBOManager();
        for (int slot = 0; slot < manager.GetSlotCount(); ++slot) objects += manager.GetObject(slot) != nullptr ? 1 : 0;
        for (auto _ : state) {
            updates.clear();
            draws.clear();
            for (int frame = 0; frame < count; ++frame) {
                clRaceScene::sm_trace = &TraceUpdate;
                race.Step();
                clRaceScene::sm_trace = nullptr;
                TraceUpdate("");  // without lamps the objects' update is the scene's last step
                updates.push_back(g_update_ms);
                glViewport(0, 0, WINDOW_W, WINDOW_H);
                scene.DrawStartScene();
                glFinish();
                Clock::time_point const start = Clock::now();
                scene.DrawDestroyObject();
                glFinish();
                draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                scene.DrawEndScene();
            }
        }
    }
    state.counters["objects"] = objects;
    state.counters["update_median_ms"] = Median(updates);
    state.counters["update_worst_ms"] = updates.empty() ? 0.0 : *std::max_element(updates.begin(), updates.end());
    state.counters["draw_median_ms"] = Median(draws);
    state.counters["draw_worst_ms"] = draws.empty() ? 0.0 : *std::max_element(draws.begin(), draws.end());
    clMMVIEW::active = nullptr;
}

BENCHMARK(BM_BOManagerFrame)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kSecond);

// Every object of the city that breaks into pieces is broken at once on the race's first frame,
// as by a fast hit of the own car, and the manager's Update and the pieces' draw are timed for the
// next 60 frames (the pieces' flight and blinking): the worst case the fragments add to a frame.
void BM_BOManagerFragmentsFlying(benchmark::State& state) {
    if (!Prepare(state)) return;
    int const course = static_cast<int>(state.range(0));
    fastmath_init();
    Rand::SetSeed(59);
    nsBench::clBenchRaceWorld const world(static_cast<enGameCourseId>(course));
    nsBench::clKeepOrMake<clCarFBOManager> const buffers;
    nsBench::clKeepOrMake<clGhost> const ghosts;
    nsBench::clKeepOrMake<clCreateHitData> const hits;
    std::string error;
    clCreateHitData::getInstance()->Load(&error);
    clBOManager::Initialize();
    clGame::getInstance()->m_course = course;
    std::vector<double> updates;
    std::vector<double> draws;
    int pieces = 0;
    {
        clRaceScene scene(nsRaceSceneTest::RaceParam(course));
        nsRaceSceneTest::clPilotRace race(scene, course);
        if (!race.Started() || scene.GetBOManager() == nullptr) {
            state.SkipWithError("the race engine refused the race");
            return;
        }
        clBOManager& manager = *scene.GetBOManager();
        std::vector<clBO_FragmentObject*> broken;
        SInfoCarDisp own;
        clGame::getInstance()->m_car_param.GetSInfoCarDisp(enGameEntry(0), &own);
        for (int slot = 0; slot < manager.GetSlotCount(); ++slot) {
            auto* const object = dynamic_cast<clBO_FragmentObject*>(manager.GetObject(slot));
            if (object == nullptr) continue;
            object->flags |= clBO_Base::FLAG_HIT | clBO_Base::FLAG_FAST_HIT;
            object->HitMoment(own.mBody, clVector3f(0.0f, 0.0f, 300.0f));
            broken.push_back(object);
            pieces += object->GetFragmentCount();
        }
        for (auto _ : state) {
            for (int frame = 0; frame < 60; ++frame) {
                Clock::time_point const start = Clock::now();
                manager.Update();
                updates.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                glViewport(0, 0, WINDOW_W, WINDOW_H);
                scene.DrawStartScene();
                glFinish();
                Clock::time_point const drawStart = Clock::now();
                scene.DrawDestroyObject();
                for (clBO_FragmentObject* object : broken) object->Draw();
                glFinish();
                draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - drawStart).count());
                scene.DrawEndScene();
            }
        }
    }
    state.counters["pieces"] = pieces;
    state.counters["update_median_ms"] = Median(updates);
    state.counters["draw_median_ms"] = Median(draws);
    clMMVIEW::active = nullptr;
}

BENCHMARK(BM_BOManagerFragmentsFlying)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
