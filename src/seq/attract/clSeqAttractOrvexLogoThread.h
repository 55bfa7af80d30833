#pragma once

#include "system/clFiber.h"

#include <memory>

// The maker-logo page of every attract pass. In the first pass after start-up it fades the maker's
// full logo in, holds it and fades it out, taking the attract content (background, car, camera) of
// the lowest idle linked cabinet, so that every cabinet shows the same replay afterwards; a
// recruiting cabinet only shortens it. In later passes it publishes its join state for one frame.
class clSeqAttractOrvexLogoThread : public clFiber {
public:
    static constexpr int JOIN_STATE = 2;
    static constexpr int HOLD_FRAMES = 120;
    static constexpr int RECRUIT_PHASE_FRAMES = 60;

    clSeqAttractOrvexLogoThread();
    ~clSeqAttractOrvexLogoThread() override;
    void Run(void* argument);
    void Draw() override;

    int getLeader() const { return m_leader; }
    bool hasLogo() const;

private:
    struct stPimpl;
    void Yield();
    // One turn of a linked phase: counts it, looks for a challenger and says whether the phase
    // has run long enough since a challenger was seen.
    bool RecruitPhaseOver(int& count, bool& seen) const;
    void FollowLeader();

    std::unique_ptr<stPimpl> m_pimpl;
    int m_leader = 10;  // lowest index of an idle linked cabinet seen; only decreases
};

// Launcher: runs the maker-logo page now and returns its next-sequence id (0, or what a watcher of
// the frame loop set).
int SeqAttractOrvexLogo();
