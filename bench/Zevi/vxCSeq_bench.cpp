#include "Zevi/vxCMcPilot.h"
#include "Zevi/vxCSeq.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxRandom.h"
#include "toolkit/HeadlessRace.h"
#include "toolkit/SampleTrail.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

// Race steps of the whole engine (CSeq::Exec) for a Single race on Chicago: the player on the
// auto-pilot and seven opponents on the target slots (four target cars replaying a trail, three
// CPU rivals between them), from the count-down to the settled result,
// race after race. Only Exec is timed; the auto-pilot's input and the restarts are not.

namespace {

void BM_RaceStep(benchmark::State& state) {
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("bench_race_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string const trail = (dir / "chicago.bin").string();
    std::string error;
    if (!nsToolkit::WriteSampleTrail(vx::EStage_Chicago, trail, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    nsToolkit::stHeadlessRace race;
    race.course = enGameCourseId_Chicago;
    for (int i = 0; i < 7; ++i) {
        if (i % 2 == 0) {
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::TRAIL, trail});
        } else {
            race.opponents.push_back({nsToolkit::stHeadlessOpponent::CPU, ""});
        }
    }
    SConfigPlay const config = nsToolkit::HeadlessConfig(race);

    vx::CMcPilot pilot;
    auto start = [&] {
        vx::RandomGlobal::Reset();
        vx::CSeq::Init(config);
        pilot.SetFirst(*vx::CSeq::pMachine);
    };
    start();
    int64_t races = 0;
    for (auto _ : state) {
        clGameInput const input = nsToolkit::HeadlessPilotInput(pilot, *vx::CSeq::pMachine, race.pace);
        auto const t0 = std::chrono::steady_clock::now();
        vx::CSeq::Exec(input);
        auto const t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        SPlayResult result;
        if (vx::CSeq::GetPlayResult(&result) || vx::CState::eState == vx::EPlayState_TimeUp) {
            vx::CSeq::End();
            start();
            ++races;
        }
    }
    vx::CSeq::End();
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations());
    state.counters["races"] = static_cast<double>(races);
    state.counters["x_realtime_60Hz"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                           benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RaceStep)->UseManualTime()->Iterations(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
