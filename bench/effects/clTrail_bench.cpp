// The draws of the tyre marks and the vapour trails at their caps: 32 tyre and 32 nitro strips of
// 100 vertices, every pair visible, and 16 ribbons of 100 points. Argument 0 times our code alone
// (strip building, state and the call table, through a table that sends nothing), argument 1 the
// same against Mesa under Xvfb, ended by glFinish. Items are vertices.
#include "common/FastMath.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clBlackMarkManager.h"
#include "effects/clVaporManager.h"
#include "support/BenchWindow.h"
#include "support/NullGLStateCalls.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>

namespace {

constexpr int CAPACITY = 100;

// Installs the table that sends nothing when asked, and puts the previous one back.
class clCallTable {
public:
    explicit clCallTable(bool ourCodeAlone) : m_previous(ourCodeAlone ? SetGLStateCalls(&m_none) : nullptr) {}
    ~clCallTable() {
        if (m_previous != nullptr) SetGLStateCalls(m_previous);
    }
    clCallTable(clCallTable const&) = delete;
    clCallTable& operator=(clCallTable const&) = delete;
    bool Alone() const { return m_previous != nullptr; }

private:
    clNullGLStateCalls m_none;
    clGLStateCalls* m_previous;
};

clMatrix44f Car() { return clMatrix44f::Identity(); }

void BM_BlackMarkDraw(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clBlackMarkManager marks;
    for (int strip = 0; strip < clBlackMarkManager::STRIP_COUNT; ++strip) {
        clBlackMark* const tyre = marks.Find(marks.CreateBlackMark(CAPACITY));
        clBlackMark* const nitro = marks.Find(marks.CreateNitroBlackMark(CAPACITY));
        for (int pair = 0; pair < CAPACITY / 2 + 1; ++pair) {
            clVector3f const point(static_cast<float>(strip) * 3.0f - 48.0f, -2.0f, -20.0f - static_cast<float>(pair));
            tyre->AddData(0.5f, point, Car(), BLACK_MARK_TYRE);
            nitro->AddData(0.5f, point, Car(), BLACK_MARK_NITRO);
        }
    }
    clCallTable const table(state.range(0) == 0);
    for (auto _ : state) {
        marks.Draw();
        if (!table.Alone()) glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * clBlackMarkManager::STRIP_COUNT * CAPACITY);
}

void BM_VaporDraw(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    fastmath_init();
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    clVaporManager vapor;
    for (int ribbon = 0; ribbon < clVaporManager::RIBBON_COUNT; ++ribbon) {
        clVapor* const trail = vapor.Find(vapor.CreateVapor(CAPACITY, nullptr, false));
        for (int pair = 0; pair < CAPACITY / 2 + 1; ++pair) {
            clMatrix44f frame = Car();
            frame[12] = static_cast<float>(ribbon) * 4.0f - 32.0f;
            frame[14] = -20.0f - static_cast<float>(pair);
            trail->AddData(0.4f, frame, frame, 0, {}, 1.0f, 0.06f * static_cast<float>(pair), 0.4f);
        }
    }
    clCallTable const table(state.range(0) == 0);
    for (auto _ : state) {
        vapor.Draw();
        if (!table.Alone()) glFinish();
    }
    state.SetItemsProcessed(state.iterations() * clVaporManager::RIBBON_COUNT * CAPACITY);
}

BENCHMARK(BM_BlackMarkDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VaporDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
