#pragma once

#include "system/clFiber.h"

#include <memory>

// The page that opens the first attract pass after start-up: the notice fades in, is held for two
// seconds and fades out, then the maker's short-form logo fades in, is held and fades out. Another
// cabinet recruiting challengers cuts the holds short and ends the page with 22.
class clSeqAttractLogoThread : public clFiber {
public:
    static constexpr int JOIN_STATE = 1;
    static constexpr int LOGO_HOLD_FRAMES = 120;
    enum emMode : int { MODE_NOTICE = 0, MODE_LOGO = 1 };

    clSeqAttractLogoThread();
    ~clSeqAttractLogoThread() override;
    void Run(void* argument);
    void Draw() override;

    int getMode() const;
    // Frames counted by the notice hold (the hold minus one frames are shown).
    int getFrameCount() const;

private:
    struct stPimpl;
    void Yield();
    // One frame that updates the notice as well as the logo.
    void YieldWithNotice();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Launcher: runs the logo page now and returns its next-sequence id (0, 22, or what a watcher of
// the frame loop set).
int SeqAttractLogo();
