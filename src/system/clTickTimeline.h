#pragma once

#include "system/clSignalService.h"

#include <cstdint>

// When the board thread's ticks run: on an absolute timeline of whole periods on the monotonic
// clock. A late wake-up (a busy machine) is made up by the following ticks, which come closer
// together until they are back on the timeline, so the tick count follows the elapsed time; a
// tick whose own callbacks run long keeps the service's floor after it instead. Times in ns.
class clTickTimeline {
public:
    static constexpr std::int64_t TICK_NS = clSignalService::TICK_NS;
    // Ticks closer together than this would read the board's answer before it could arrive.
    static constexpr std::int64_t CATCH_UP_GAP_NS = 4000000;
    // Further behind than this (a stalled machine, a callback blocked for seconds), the missed
    // ticks are dropped rather than run back to back; the timeline keeps its phase.
    static constexpr std::int64_t MAX_LAG_NS = 6 * TICK_NS;

    // `firstSlotNs`: when the first tick is due.
    explicit clTickTimeline(std::int64_t firstSlotNs) : m_slot(firstSlotNs) {}

    // The time at which the coming tick is due on the timeline.
    std::int64_t slot() const { return m_slot; }
    // After a tick whose callbacks ran from `startNs` to `endNs`: moves on to the next slot and
    // returns when to wake for it (never before the slot).
    std::int64_t next(std::int64_t startNs, std::int64_t endNs);

private:
    std::int64_t m_slot;
};
