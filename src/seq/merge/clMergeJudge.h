#pragma once

#include "game/ghost/clGhostId.h"
#include "network/clProtocolTarget.h"
#include "seq/merge/clSortCourceDateId.h"
#include "seq/merge/clSortId.h"
#include "seq/merge/clSortPin.h"
#include "seq/merge/stPinSortData.h"
#include "seq/merge/stSort.h"
#include "seq/merge/stTrans.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

// The judgement of a store merge: from the target lists of the party's cabinets it works out, for
// every player, which cabinet holds the newest copy and which members lack it, drops the older of
// two PIN players that share one PIN, and applies the store's capacities to the merged result.
// Every member runs it on the same lists and gets the same plan, so no plan is exchanged; only the
// counters of what this cabinet sends and receives depend on the own index.
//
// Runs on the merge fiber. Every loop cuts itself into time slices: between items the clock is
// read, and once a slice has passed the yield callback runs (the fiber yields and runs its
// per-frame checks there); when it returns false the judgement stops and leaves no plan.
class clMergeJudge {
public:
    static constexpr int CABINETS = 4;
    static constexpr int COURSES = 4;
    static constexpr int PIN_CAPACITY = 1000;     // PIN players in the merged stores
    static constexpr int NON_PIN_CAPACITY = 200;  // non-PIN players per course
    static constexpr double SLICE_ATTRACT = 1.0 / 120.0;  // s
    static constexpr double SLICE_BOOT = 0.015;           // s

    enum emOutcome {
        OUTCOME_PLAN,     // a plan with something to send or a duplicate to drop
        OUTCOME_NO_WORK,  // nothing to send and no duplicate: the merge ends with result 10
        OUTCOME_ABORTED,  // the yield callback stopped it; the plan is empty
    };

    // The merge's counters, as the fiber keeps and publishes them.
    struct stCounts {
        int m_total_pin = 0;   // PIN players in the merged result
        int m_total_npl = 0;   // non-PIN players in the merged result, all courses
        int m_send_total = 0;  // records this cabinet sends
        int m_send_pin = 0;
        int m_send_npl = 0;
        int m_recv_pin = 0;    // records this cabinet receives
        int m_recv_npl = 0;
    };

    using tList = std::vector<stMergeJudgeData>;
    using tLists = std::array<tList, CABINETS>;
    using tTrans = std::map<clSortCourceDateId, stTrans>;
    // Yields the fiber for a frame and runs its checks; false ends the judgement.
    using tYield = std::function<bool()>;
    // A monotonic clock in seconds.
    using tClock = std::function<double()>;

    // slice: SLICE_ATTRACT or SLICE_BOOT.
    clMergeJudge(double slice, tYield yield, tClock clock = SteadySeconds);

    // Judges the lists of the cabinets in party (bit p = cabinet p; the lists of the others are
    // not read, so a list left over from an earlier merge cannot enter the plan). own is this
    // cabinet's index 0-3. Each judgement starts from empty working sets, drop list included.
    emOutcome Judge(tLists const& lists, int own, uint32_t party);

    tTrans const& getTrans() const { return m_trans; }
    // PIN players that lose to a newer player with the same PIN, in the order found.
    std::vector<clGhostId> const& getDropIds() const { return m_drop_ids; }
    stCounts const& getCounts() const { return m_counts; }
    // A 64-bit hash of what every member must agree on: the plan entries in order, the drop list
    // and the merged totals. Stable across builds and machines.
    uint64_t getDigest() const;

    // A cabinet's list as the link holds it: the entries with indices 0 to count - 1, in index
    // order (entries at or above count are left from a longer earlier list).
    static tList TakeList(std::map<int, stMergeJudgeData> const& list, int count);
    static double SteadySeconds();

private:
    // One summary as the judgement reads it.
    struct stSummary {
        clGhostId m_id;
        clDateTime m_date;
        clSortPin m_pin;
    };

    static stSummary ReadSummary(stMergeJudgeData const& summary, bool withPin);
    void Reset();
    // Reads the clock; after a whole slice yields. False when the yield ends the judgement.
    bool Slice();
    bool Collect(tLists const& lists, uint32_t party);
    bool DropPinDuplicates();
    bool JudgeNewest(uint32_t party);
    bool ApplyCapacities(int own);
    void LogDrop(stPinSortData const& keeper, stPinSortData const& dropped) const;

    double const m_slice;  // s
    tYield const m_yield;
    tClock const m_clock;
    double m_yield_time = 0.0;  // s, clock of the last yield or of the start

    std::multimap<clSortId, stSort> m_sort_id;
    std::multimap<clSortPin, stPinSortData> m_sort_pin;
    std::vector<clGhostId> m_drop_ids;
    std::set<clGhostId> m_drop_set;  // the same ids, for the lookups of the newest-copy walk
    tTrans m_trans;
    stCounts m_counts;
    bool m_work = false;
};
