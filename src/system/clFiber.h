#pragma once

struct stFiberSlot;

// Base of every sequence. A sequence is straight-line code that runs over many frames: its body
// (a non-virtual Run(void*) of the derived class) does one frame's work, calls Yield() and
// carries on there in the next frame. Bodies run as coroutines on the main thread, one at a time,
// in the turns that the fiber manager hands out, so sequence code never runs beside the frame
// loop or another sequence and may call OpenGL during its turn.
class clFiber {
public:
    clFiber() = default;
    virtual ~clFiber() = default;
    clFiber(clFiber const&) = delete;
    clFiber& operator=(clFiber const&) = delete;

    // The sequence's drawing, called by the frame loop every frame while it is in the draw list.
    virtual void Draw() {}

    // Ends this fiber's turn; returns at the start of its next turn. Only the fiber itself may
    // call it. Does not return when the fiber was killed meanwhile: its stack is unwound instead.
    void Yield();

    // Finishes a running or suspended fiber; a new one (also one in its first turn) is left as it
    // is. Called by a running fiber on itself it does not return; called on another fiber, that
    // fiber ends at its next Yield().
    void Kill();

    // True unless the fiber is new, running or suspended.
    bool IsKilled() const;

    // A running or new fiber stops getting turns (it is still drawn); true when that changed.
    bool Suspend();
    // A suspended fiber gets turns again; true when that changed.
    bool Resume();

    // The fiber whose turn it is, or null while the frame loop itself runs.
    static clFiber* Current();

    stFiberSlot* m_slot = nullptr;
};
