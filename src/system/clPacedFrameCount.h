#pragma once

#include <functional>

// The count of a wait on a partner cabinet. The wait runs out only when both the clock and this
// cabinet's own frames have counted it down: frames alone would drop a partner that is slow but
// still linked as soon as this cabinet runs unpaced, and the clock alone would drop it while this
// cabinet's own frames stall and no status of the partner is read. So at most one frame counts
// per frame, and only when the clock has passed one more frame period since the last count; the
// fractions left over count in a later frame. A paced cabinet counts every frame, as a plain
// frame count would.
class clPacedFrameCount {
public:
    // Seconds on a steady clock.
    using tClock = std::function<double()>;

    explicit clPacedFrameCount(tClock clock);

    // One frame of the wait at `frameRate` frames a second: 1 when it counts, else 0. The first
    // frame after a start counts at once and starts the clock of the count; so does a frame whose
    // clock reads earlier than the last count.
    int Step(int frameRate);
    // Steps one frame and gives the frames counted since the start.
    int Count(int frameRate);
    int GetCounted() const { return m_counted; }
    // A new wait: nothing counted, and the clock starts again with the next frame.
    void Restart();

private:
    tClock m_clock;
    double m_counted_until = -1.0;  // the clock up to which the frames have been counted
    int m_counted = 0;
};
