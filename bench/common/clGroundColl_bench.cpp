#include "common/clGroundColl.h"

#include "toolkit/CourseGeometry.h"
#include "toolkit/CourseRoadPoints.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// What one ground query costs: the height under a road point of a city, as the car effects ask it
// for every tyre of every car each frame (hit layer, margin 2), over 10 000 points the race
// engine's course tracker puts on the road.

namespace {

void BM_GroundHeightQuery(benchmark::State& state) {
    int const city = static_cast<int>(state.range(0));
    nsToolkit::stCourse course;
    std::string error;
    if (!nsToolkit::LoadCourse(city, &course, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string const text = nsToolkit::MakeCourseGroundFile(course, true);
    std::vector<uint8_t> const file(text.begin(), text.end());
    stGroundCollFile view;
    if (!clGroundColl::mapping(file, &view, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<stVector3> points;
    for (nsToolkit::stTrackedRoadPoint const& p : nsToolkit::CourseRoadPoints(city, 10000)) {
        points.push_back({p.x, p.y, p.z});
    }
    clGroundColl::setGround(&view, nullptr);
    for (auto _ : state) {
        float sum = 0.0f;
        for (stVector3 const& p : points) {
            float height = 0.0f;
            clGroundColl::chkPointHeightDifference(clGroundColl::LAYER_HIT, &p, 2.0f, &height,
                                                   nullptr, nullptr, nullptr);
            sum += height;
        }
        benchmark::DoNotOptimize(sum);
    }
    clGroundColl::setGround(nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    state.counters["ns_per_query"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(points.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_GroundHeightQuery)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
