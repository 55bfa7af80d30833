#pragma once

#include <cstdint>

// When the paced frame loop's frames start: on a timeline of frame periods on the monotonic clock.
// A frame is due one period after the slot of the frame before it, so a sleep that wakes a little
// late (the kernel's timer slack and wake-up latency, about 0.1 ms a frame) is taken out of the
// next sleep instead of being added to every frame. A frame that runs past the next slot is
// followed at once, and the timeline starts again from its end: the frames after a slow one are
// not hurried to make up for it. Times in ns.
class clFrameTimeline {
public:
    // The first frame is due one period after `nowNs`.
    clFrameTimeline(std::int64_t periodNs, std::int64_t nowNs) : m_period(periodNs), m_due(nowNs + periodNs) {}

    // When the coming frame is due: the loop sleeps until then (or not at all once it has passed).
    std::int64_t due() const { return m_due; }
    // After a frame that waited for due() and whose work ended at `endNs`: moves on to the next slot.
    void frameEnded(std::int64_t endNs);

private:
    std::int64_t m_period;
    std::int64_t m_due;
};
