// The car shadows and the car lights at their caps: eight ground-following shadows moved and drawn
// over a road with a kerb (sixteen ground queries each), and the light manager's draw of eight cars'
// head lights (two spots each, probing the road) with thirty traffic head lights flaring towards
// the camera. Argument 0 times our code alone (through a call table that sends nothing), argument
// 1 the same against Mesa under Xvfb, ended by glFinish. No texture is in the run directory: the
// quads are drawn untextured. Items are shadows or lights.
#include "common/FastMath.h"
#include "common/MathUtil.h"
#include "effects/BenchSampleSteps.h"
#include "effects/clCarEffectData.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clCarLightDrawObject.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "support/BenchWindow.h"
#include "support/NullGLStateCalls.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>
#include <vector>

namespace {

constexpr float KERB = 5.0f;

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

// The road left of x = 0, the pavement right of it.
bool Ground(clVector3f const& point, float* height) {
    *height = point.x < 0.0f ? 0.0f : KERB;
    return true;
}

// A camera behind and above the cars, looking down the road.
void LoadCamera() {
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clMatrix44f projection;
    clMatrix44f view;
    CreatePerspectiveMatrix(&projection, 60.0f, 16.0f / 9.0f, 10.0f, 2000.0f);
    CreateLookAtMatrix(&view, 0.0f, 60.0f, 140.0f, 0.0f, 0.0f, -100.0f, 0.0f, 1.0f, 0.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, projection);
    ms.LoadMatrix(MATRIX_VIEW, view);
    ms.LoadIdentity(MATRIX_MODEL);
}

// A node at (x, y, z) shining along (zx, 0, zz), Y up.
clMatrix44f Node(float x, float y, float z, float zx, float zz) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = zz;
    m[2] = -zx;
    m[8] = zx;
    m[10] = zz;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

void BM_ShadowUpdateAndDrawEightCars(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    fastmath_init();
    nsBench::clBenchRaceWorld const world(enGameCourseId_Chicago);
    LoadCamera();
    auto* const shadows = new clShadowManager(emShadowType_Map, 512, true);
    shadows->SetGroundQuery(Ground);
    shadows->SetLightVector(0, clVector3f(0.3f, -1.0f, 0.2f));
    std::vector<clShadowHandle> handles;
    for (int car = 0; car < clShadowManager::SLOTS; ++car) handles.push_back(shadows->CreateShadow(nullptr));
    clCallTable const table(state.range(0) == 0);
    int frame = 0;
    for (auto _ : state) {
        // Every car a little further on each frame, half of them astride the kerb.
        float const along = static_cast<float>(frame++ % 64);
        for (int car = 0; car < clShadowManager::SLOTS; ++car) {
            handles[static_cast<std::size_t>(car)].SetMatrix(
                Node(static_cast<float>(car % 4) * 30.0f - 45.0f, 2.0f, -40.0f * static_cast<float>(car / 4) - along, 0.0f, -1.0f));
        }
        shadows->Draw();
        if (!table.Alone()) glFinish();
    }
    teSingleton<clShadowManager>::destroyInstance();
    state.SetItemsProcessed(state.iterations() * clShadowManager::SLOTS);
}

void BM_CarLightDrawEightCarsThirtyTraffic(benchmark::State& state) {
    if (!OpenBenchWindow(320, 180)) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    fastmath_init();
    nsBench::clBenchRaceWorld const world(enGameCourseId_NewYork);
    LoadCamera();
    clCarLightDrawManager lights(false);
    clCarEffectData const data{clCarConstructParam()};
    for (int car = 0; car < clCarLightDrawManager::CAR_SLOTS; ++car) {
        clCarLightDrawHandle const handle = lights.CreateCarLight(data);
        clCarLightDrawObject& light = *lights.GetCarLight(handle.getSlot());
        light.projector.SetGroundQuery(Ground);
        float const x = static_cast<float>(car % 4) * 30.0f - 45.0f;
        float const z = -40.0f * static_cast<float>(car / 4);
        light.headNodeFlag[0] = light.headNodeFlag[5] = true;
        light.headMatrix[0] = Node(x - 8.0f, 5.0f, z - 20.0f, 0.0f, -1.0f);
        light.headMatrix[5] = Node(x + 8.0f, 5.0f, z - 20.0f, 0.0f, -1.0f);
    }
    for (int car = 0; car < clCarLightDrawManager::OTHER_CAR_SLOTS; ++car) {
        clOtherCarLightDrawHandle const handle = lights.CreateOtherCarLight();
        // The traffic's lights are written through its handles; here straight into the slots.
        auto& oncoming = const_cast<clOtherCarLightDraw&>(*lights.GetOtherCarLight(handle.getSlot()));
        float const x = static_cast<float>(car % 6) * 40.0f - 100.0f;
        float const z = -200.0f - 60.0f * static_cast<float>(car / 6);
        oncoming.headlightOn[0] = oncoming.headlightOn[1] = true;
        oncoming.headlightMatrix[0] = Node(x - 7.0f, 6.0f, z, 0.0f, 1.0f);
        oncoming.headlightMatrix[1] = Node(x + 7.0f, 6.0f, z, 0.0f, 1.0f);
    }
    clCallTable const table(state.range(0) == 0);
    for (auto _ : state) {
        lights.DrawSecond();
        if (!table.Alone()) glFinish();
    }
    state.SetItemsProcessed(state.iterations() * (clCarLightDrawManager::CAR_SLOTS + clCarLightDrawManager::OTHER_CAR_SLOTS));
}

BENCHMARK(BM_ShadowUpdateAndDrawEightCars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarLightDrawEightCarsThirtyTraffic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
