#pragma once

#include <string>

class clFiberManager;
class clNet;
class clSeqBootNetThread;
class clSeqGhostMergeThread;
struct stFiberSlot;

// The boot's link check in a net_cabinet process: the boot command builds the boot's net fiber in
// the loop's fiber slots with its start flag set (this program has no wheel or camera to check
// first), and after every pass of the slots Observe() prints what changed as log lines that count
// the loop's frames from the command:
//   [CABINET] boot link states <8 digits> at frame F     (link states 0-3, then merge states 0-3)
//   [CABINET] boot link timer lowered from A to B at frame F   (more than one frame in one frame)
//   [CABINET] boot link check ended at frame F: client sessions running M before the frame's turns, N after
//                                                        (M, N: masks of the client sessions 0-3)
//   [CABINET] boot net fiber ended at frame F: lan failed X, link error Y, merge started Z
// Main thread only.
class clNetCabinetBoot {
public:
    // False when a boot ran already or no fiber slot was free.
    bool Start(clFiberManager& fibers);
    // Before a pass of the slots: which client sessions run.
    void BeforePass(clNet& net);
    // After a pass of the slots. Returns the boot merge fiber in the pass in which the net fiber
    // starts it (the caller follows it as any merge), else null.
    clSeqGhostMergeThread* Observe(clNet& net);
    // " boot=<0 none, 1 running, 2 ended> lan=<0|1 failed> linkerror=<0|1> links=<8 digits>
    //  clients=<mask of running client sessions> slots=<used fiber slots>"
    std::string View(clFiberManager const& fibers) const;
    // Ends the net fiber before the other slots go: its destructor ends the merge fiber it made.
    void Destroy(clFiberManager& fibers);

    // The client sessions 0-3 that run, as a mask.
    static int RunningClients(clNet& net);

private:
    void Follow(clNet& net);

    clSeqBootNetThread* m_fiber = nullptr;  // null before the command and once the fiber has ended
    stFiberSlot* m_slot = nullptr;
    int m_phase = 0;       // 0 no boot, 1 the net fiber runs, 2 it has ended
    int m_frame = 0;       // loop frames since the command
    std::string m_states = "00000000";
    int m_timer = 0;       // the link timer as last seen, frames
    bool m_check_ended = false;
    bool m_lan_failed = false;
    bool m_link_error = false;
    bool m_merge_started = false;
    int m_clients = 0;         // running client sessions as last seen
    int m_clients_before = 0;  // running client sessions before the last pass of the slots
};
