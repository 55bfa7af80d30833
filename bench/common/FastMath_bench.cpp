/*
 * Feeds each function the same prepared array through RunOver, which sums the results so that the
 * calls cannot be dropped. The arrays are built once, on first use, before the timed loop starts.
 */
#include "common/FastMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The sine and square-root tables exist for speed: these compare them with the library functions
// over the same inputs, so the ratio of the two timings is the point of the tables.

namespace {

// Evenly spaced from -10 up to but not including 10, about 0.0049 apart; index 2048 gives exactly
// 0. Both signs and more than one full turn each way are covered.
std::vector<float> const& Angles() {
    static std::vector<float> const values = [] {
        std::vector<float> v(4096);
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = -10.0f + 20.0f * static_cast<float>(i) / static_cast<float>(v.size());
        }
        return v;
    }();
    return values;
}

// The 0.001 offset keeps zero out of the inputs; the last value is about 999.757.
std::vector<float> const& Positives() {
    static std::vector<float> const values = [] {
        std::vector<float> v(4096);
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = 0.001f + 1000.0f * static_cast<float>(i) / static_cast<float>(v.size());
        }
        return v;
    }();
    return values;
}

template <typename Function>
void RunOver(benchmark::State& state, std::vector<float> const& inputs, Function function) {
    // Called ahead of the loop so that its cost stays out of the timings.
    fastmath_init();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : inputs) {
            sum += function(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.size()));
}

// Each lambda has its own type, so RunOver is instantiated per function and the call can be
// inlined.
void BM_fsin(benchmark::State& state) { RunOver(state, Angles(), [](float x) { return fsin(x); }); }
void BM_stdSin(benchmark::State& state) { RunOver(state, Angles(), [](float x) { return std::sin(x); }); }
void BM_fsqrt(benchmark::State& state) { RunOver(state, Positives(), [](float x) { return fsqrt(x); }); }
void BM_stdSqrt(benchmark::State& state) { RunOver(state, Positives(), [](float x) { return std::sqrt(x); }); }

}  // namespace

BENCHMARK(BM_fsin);
BENCHMARK(BM_stdSin);
BENCHMARK(BM_fsqrt);
BENCHMARK(BM_stdSqrt);
