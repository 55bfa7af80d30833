// The judgement of a four-cabinet store merge with full stores: 4 x (1000 PIN players + 4 x 200
// non-PIN players) summaries. Each cabinet shares half of its players with each neighbour, the
// copies dated differently, so the plan has senders, holders, receivers and cut players. Reports
// the wall time of one judgement and the longest hold of the frame: the longest stretch between
// the start, two yields and the end, which the time slice (1/120 s attract, 0.015 s boot) should
// keep near the slice. The yield callback only stamps the clock; nothing else runs between slices.
// Argument 0 the attract slice, 1 the boot slice, 2 a slice of 0.5 ms, far below the judgement's
// length, which shows how far a hold overshoots its slice.
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "seq/merge/clMergeJudge.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int PIN_PLAYERS = 1000;
constexpr int NON_PIN_PER_COURSE = 200;

clDateTime At(int seconds) {
    return clDateTime(2026, 5, 12, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, 0, 0);
}

stMergeJudgeData PinSummary(int serial, int seconds) {
    stGhostPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 1234567);
    record.m_history.m_date = At(seconds);
    int rest = serial;
    for (int k = 11; k >= 0; --k) {
        record.m_pin[static_cast<size_t>(k)] = static_cast<char>(rest % 10);
        rest /= 10;
    }
    stMergeJudgeData summary;
    record.GetMergeJudgeData(summary);
    summary.setKind(stMergeJudgeData::KIND_PIN);
    summary.setCourseIndex(0);
    return summary;
}

stMergeJudgeData NonPinSummary(int course, int serial, int seconds) {
    stGhostNonPinPlayerData record;
    record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, serial, serial % 4);
    record.m_history.m_date = At(seconds);
    stMergeJudgeData summary;
    record.GetMergeJudgeData(summary);
    summary.setKind(stMergeJudgeData::KIND_NON_PIN);
    summary.setCourseIndex(course);
    return summary;
}

clMergeJudge::tLists const& FullStores() {
    static clMergeJudge::tLists const lists = [] {
        clMergeJudge::tLists made;
        for (int p = 0; p < clMergeJudge::CABINETS; ++p) {
            auto& list = made[static_cast<size_t>(p)];
            for (int k = 0; k < PIN_PLAYERS; ++k) list.push_back(PinSummary(p * 500 + k, k * 3 + p * 7));
            for (int course = 0; course < clMergeJudge::COURSES; ++course) {
                for (int k = 0; k < NON_PIN_PER_COURSE; ++k) {
                    list.push_back(NonPinSummary(course, p * 100 + k, k * 5 + p * 11));
                }
            }
        }
        return made;
    }();
    return lists;
}

void BM_MergeJudge(benchmark::State& state) {
    double const slices[] = {clMergeJudge::SLICE_ATTRACT, clMergeJudge::SLICE_BOOT, 0.0005};
    double const slice = slices[state.range(0)];
    clMergeJudge::tLists const& lists = FullStores();
    double last = 0.0;
    double hold = 0.0;  // s, the longest of the run
    int yields = 0;
    clMergeJudge judge(slice, [&] {
        double const now = clMergeJudge::SteadySeconds();
        hold = std::max(hold, now - last);
        last = now;
        ++yields;
        return true;
    });
    size_t planned = 0;
    for (auto _ : state) {
        last = clMergeJudge::SteadySeconds();
        judge.Judge(lists, 0, 0xF);
        hold = std::max(hold, clMergeJudge::SteadySeconds() - last);
        planned = judge.getTrans().size();
    }
    state.counters["summaries"] = static_cast<double>(lists[0].size() * lists.size());
    state.counters["plan_entries"] = static_cast<double>(planned);
    state.counters["yields_per_run"] = static_cast<double>(yields) / static_cast<double>(state.iterations());
    state.counters["max_hold_ms"] = hold * 1000.0;
    state.counters["slice_ms"] = slice * 1000.0;
}

BENCHMARK(BM_MergeJudge)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
