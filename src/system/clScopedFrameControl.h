#pragma once

// Switches the application's frame pacing off for a scope, when asked to, and gives the earlier
// setting back at its end: the boot's demonstration run, and the races an auto-pilot drives
// unpaced, run as fast as the machine draws. Main thread only.
class clScopedFrameControl {
public:
    explicit clScopedFrameControl(bool unpaced);
    ~clScopedFrameControl();
    clScopedFrameControl(clScopedFrameControl const&) = delete;
    clScopedFrameControl& operator=(clScopedFrameControl const&) = delete;

private:
    bool m_switched = false;  // true: pacing was on and this scope switched it off
};
