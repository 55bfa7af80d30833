#pragma once

#include <memory>

// The process-wide frame settings: the main thread, whether the frame loop paces itself, the
// frame rate, the seconds per frame and the frame ratio (60 x seconds per frame) by which
// animations written for 60 Hz scale their per-frame steps. Created first of all managers and
// destroyed last.
class clAppSystem {
public:
    static void create();   // nothing when an instance exists
    static void destroy();  // safe when none exists
    static clAppSystem* getInstance();

    ~clAppSystem();
    clAppSystem(clAppSystem const&) = delete;
    clAppSystem& operator=(clAppSystem const&) = delete;

    bool isMainThread() const;

    // Takes rate frames per second when it is positive and the configuration's sync control is on
    // (as it is by default); otherwise changes nothing. Returns rate in every case.
    int setFrameRate(int rate);
    void setFrameControl(bool on);
    bool isFrameControl() const;
    // Asks the frame loop to leave this frame's picture unshown: a frame whose scene was not drawn
    // keeps the last drawn picture on the screen instead of showing a half-drawn one.
    void holdPresent();
    // True once after holdPresent, for the frame loop.
    bool takeHeldPresent();
    int getFrameRate() const;
    float getFrameSec() const;
    float getFramePer() const;

    // The frame rate and the frame ratio for code that may run before the settings exist (tools,
    // tests): 60 frames per second and a ratio of 1 without an instance.
    static int CurrentFrameRate();
    static float CurrentFramePer();

    // Free video memory in kilobytes as the driver reports it through the ATI memory-info
    // extension; -1 without a current context or without the extension (no GL error is left).
    int getVRamFree() const;
    int getVRamMax() const;  // always -1: no driver reports it

    static inline clAppSystem* sm_instance = nullptr;

private:
    clAppSystem();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
