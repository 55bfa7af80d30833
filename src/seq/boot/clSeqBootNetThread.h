#pragma once

#include "system/clFiber.h"

#include <array>

class clSeqGhostMergeThread;

// The boot's link check: once started it brings up the link sessions, accepts the cabinets of the
// group that accept this one, ends the check together with them (a peer's lower timer shortens the
// own one, never below LINK_TIMER_MIN frames), catches duplicate PCB ids and addresses, and then
// runs the boot merge with the linked cabinets.
class clSeqBootNetThread : public clFiber {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr int LINK_TIMER_START = 3600;  // frames (60 s)
    static constexpr int LINK_TIMER_MIN = 60;      // frames a peer's timer can lower the own one to
    static constexpr int LAN_START_POLLS = 59;     // frames the link sessions have to come up

    // Link states 0-3 (cabinets 0-3) and, in 4-7, the same cabinets' merge states.
    enum emLinkState : int { LINK_NONE = 0, LINK_CHECKING = 1, LINK_OK = 2, LINK_NG = 3 };

    ~clSeqBootNetThread() override;
    void Run(void* argument);
    void Draw() override;

    bool tryConnect(int pcb);
    void setConnectEnd();
    bool isConflict() const;
    void initMerge();
    void runMerge();
    // Lets the merge fiber draw its screen whenever one exists.
    void drawMerge();

    clSeqGhostMergeThread* getMerge() const { return m_merge; }

    // The link sessions listen and send on the machine's network, so they start only on a cabinet
    // (GAME_CABINET=1) or in a network of the process's own (GAME_LINK_ISOLATED=1, set where a
    // network namespace holds the cabinet's address); elsewhere the boot goes on without a link.
    static bool MayStartLink();

    bool m_is_start = false;     // set by the boot's main fiber once the camera check is over
    bool m_lan_failed = false;   // the link sessions did not come up
    bool m_link_error = false;   // duplicate PCB id or address, or the own cabinet not linked
    int m_link_timer = 0;        // frames left of the link check
    bool m_connect_end = false;  // the link check has ended
    std::array<int, PCB_COUNT * 2> m_link_state{};
    bool m_is_merging = false;   // the merge fiber runs

private:
    void CountDown();
    int TryCabinets();
    // Ends a merge fiber that never ran (it would wait for its start for ever) or has run out.
    void EndMerge();

    clSeqGhostMergeThread* m_merge = nullptr;  // in a fiber slot; null when none was free or it has ended
    bool m_merge_started = false;
};
