// The board thread's tick rate on this machine: 600 ticks of the board service with one callback
// that stamps the monotonic clock. Reports the median and the worst period against 16.667 ms and
// how far the tick count lags the elapsed time at the end (whole periods; a late wake-up is made
// up by the following ticks, so this stays near 0 unless the machine stalls the thread for longer
// than the service's catch-up allows).
#include "system/clSignalService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int TICKS = 600;

using Clock = std::chrono::steady_clock;

struct stStamps {
    std::vector<Clock::time_point> at;
    std::atomic<int> count{0};
};

void Stamp(void* argument) {
    auto* const stamps = static_cast<stStamps*>(argument);
    if (stamps->count.load() < TICKS) {
        stamps->at.push_back(Clock::now());
        ++stamps->count;
    }
}

void BM_BoardThreadPeriod(benchmark::State& state) {
    std::vector<double> periods;
    double lag = 0.0;
    for (auto _ : state) {
        stStamps stamps;
        stamps.at.reserve(TICKS);
        clSignalService::create();
        int key = -1;
        clSignalService::getInstance()->add(&Stamp, &stamps, &key);
        while (stamps.count.load() < TICKS) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        clSignalService::getInstance()->del(key);
        clSignalService::destroyInstance();
        for (std::size_t i = 1; i < stamps.at.size(); ++i) {
            periods.push_back(std::chrono::duration<double, std::milli>(stamps.at[i] - stamps.at[i - 1]).count());
        }
        double const elapsed = std::chrono::duration<double, std::milli>(stamps.at.back() - stamps.at.front()).count();
        lag = std::max(lag, elapsed / (1000.0 / 60.0) - (TICKS - 1));
    }
    std::sort(periods.begin(), periods.end());
    if (!periods.empty()) {
        state.counters["ticks"] = static_cast<double>(periods.size() + 1);
        state.counters["median_ms"] = periods[periods.size() / 2];
        state.counters["worst_ms"] = periods.back();
        state.counters["lag_ticks"] = lag;
        state.counters["target_ms"] = 1000.0 / 60.0;
    }
}

BENCHMARK(BM_BoardThreadPeriod)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
