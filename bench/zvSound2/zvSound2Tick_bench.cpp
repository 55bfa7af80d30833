// CPU time of one middleware tick with all 192 voice channels in use: every channel's level, pitch,
// pan and speaker matrix computed and pushed to its voice group. The 3-D case keeps half of the
// voices positioned and re-submits each one's listener and emitter before the tick, as the game
// does once per frame. The mixer runs without a device and is not rendered: only the tick counts.
#include "zvSound2/common/MiddlewareFixture.h"

#include "zvSound2/common/zvSound2_3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using nsMiddlewareTest::ConstantTone;
using nsMiddlewareTest::Middleware;

void TickOf192(benchmark::State& state) {
    bool const with3D = state.range(0) != 0;
    Middleware mw;
    std::string const config3D = nsToolkit::WriteSound3DConfig(nsToolkit::stSound3DConfig{});
    zvSound2_3DInit(config3D.data(), config3D.size());
    nsToolkit::stZvbBank bank;
    nsToolkit::stZvbTone tone = ConstantTone(48000);
    tone.attrFlag = 1;
    tone.loopLength = 96000;
    bank.tones = {tone};
    int32_t const handle = mw.Register(bank);
    ZVS_SOUND2_3D_LISTENER lis{};
    lis.vHead = {0, 0, -1};
    lis.vUp = {0, 1, 0};
    lis.nMicType = -1;
    std::vector<uint32_t> ids(192);
    std::vector<zvVECTOR3> where(192);
    zvVECTOR3 const vel{0.5f, 0, 0};
    for (int v = 0; v < 192; ++v) {
        float const a = 6.2831853f * static_cast<float>(v) / 192.0f;
        where[v] = zvVECTOR3{30.0f * std::sin(a), 0.0f, -30.0f * std::cos(a)};
        if (with3D && v % 2 == 0) {
            zvSound2_3DKeyOnHandle(handle, 0, &lis, &where[v], &vel, 0.0f, &ids[v]);
        } else {
            zvSound2KeySetOnHandle(handle, 0, 0.8f, static_cast<float>(v), 0, &ids[v]);
        }
    }
    zvSound2Main(16);
    if (Middleware::ChannelOf(ids[191]) < 0) {
        state.SkipWithError("not every channel plays");
    }
    for (auto _ : state) {
        if (with3D) {
            for (int v = 0; v < 192; v += 2) {
                where[v].x += 0.5f;
                zvSound2_3DUpdate(ids[v], &lis, &where[v], &vel, 0.0f);
            }
        }
        zvSound2Main(16);
    }
    zvSound2_3DQuit();
}

}  // namespace

BENCHMARK(TickOf192)->Arg(0)->Arg(1)->ArgName("with3D")->Unit(benchmark::kMicrosecond);
