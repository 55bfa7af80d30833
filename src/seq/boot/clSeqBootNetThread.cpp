/*
 * Runs the link check and the boot merge as one fiber, a step per frame. Once the start flag is
 * set, the sessions come up and a loop repeats CountDown, the conflict test and TryCabinets until
 * setConnectEnd settles the result. The timer, the link states and the end flag carry that result
 * between the steps. The merge fiber is launched before the check, gets the link states only when
 * runMerge starts it, and has its own states copied back each frame.
 */
#include "seq/boot/clSeqBootNetThread.h"

#include "common/clCommandRunner.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "network/clNet.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/clApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// The merge fiber sits in the application's fiber slots, not in this object, so it has to be ended
// here if the boot goes away in the middle of a check.
clSeqBootNetThread::~clSeqBootNetThread() {
    if (clNet* const net = clNet::getInstance()) {
        net->stopCheckConflict();
    }
    EndMerge();
}

void clSeqBootNetThread::EndMerge() {
    if (m_merge == nullptr) {
        return;
    }
    m_merge->End();
    if (!m_merge_started) {
        // Its body only looks at the start flag: let it start into nothing and run out.
        m_merge->m_mode = clSeqGhostMergeThread::MODE_NONE;
        m_merge->m_is_start = true;
        m_merge->Kill();
    }
    // Clearing the pointer makes a second call harmless: runMerge ends the merge first, and the
    // destructor calls this again.
    m_merge = nullptr;
}

bool clSeqBootNetThread::MayStartLink() {
    char const* const isolated = std::getenv("GAME_LINK_ISOLATED");
    return clCommandRunner::IsCabinet() || (isolated != nullptr && std::string(isolated) == "1");
}

bool clSeqBootNetThread::isConflict() const {
    clNet const* const net = clNet::getInstance();
    return net != nullptr && net->isConflict(net->getGroup(), net->getPcbId());
}

void clSeqBootNetThread::initMerge() {
    m_merge = clApplication::getInstance()->m_fibers.Launch<clSeqGhostMergeThread>();
    if (m_merge == nullptr) {
        std::printf("[BOOT] no free fiber slot for the boot merge: the boot goes on without it\n");
        std::fflush(stdout);
        return;
    }
    m_merge->m_mode = clSeqGhostMergeThread::MODE_BOOT;
    m_merge->Init();
}

// A cabinet counts as linked only when the connection is up and the peer's allow flags hold this
// cabinet's bit: with own id 2 the mask is 4, so peer flags of 6 pass and 3 do not. Once the timer
// is 0, a cabinet not already LINK_OK becomes LINK_NG.
bool clSeqBootNetThread::tryConnect(int const pcb) {
    int& state = m_link_state[static_cast<std::size_t>(pcb)];
    if (m_link_error || (m_link_timer == 0 && state != LINK_OK)) {
        state = LINK_NG;
        return false;
    }
    clNet const* const net = clNet::getInstance();
    if (net->isConnect(pcb) && (net->getAllowFlag(pcb) & (1 << net->getPcbId())) != 0) {
        state = LINK_OK;
        return true;
    }
    state = LINK_CHECKING;
    return false;
}

void clSeqBootNetThread::setConnectEnd() {
    clNet* const net = clNet::getInstance();
    m_link_timer = 0;
    m_connect_end = true;
    // A conflict voids the whole group: the link and merge halves both go to LINK_NG, and no
    // cabinet stays allowed, not even the own one.
    if (m_link_error) {
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            m_link_state[static_cast<std::size_t>(pcb)] = LINK_NG;
            m_link_state[static_cast<std::size_t>(pcb + PCB_COUNT)] = LINK_NG;
            if (clLanSession* const session = net->getClient()[pcb]) {
                session->stop();
            }
            net->setDeny(pcb);
        }
        return;
    }
    // Whatever is still unchecked or being checked when the check ends counts as failed.
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        int& state = m_link_state[static_cast<std::size_t>(pcb)];
        if (state == LINK_OK) {
            net->setAllow(pcb);
        } else {
            net->setDeny(pcb);
            state = LINK_NG;
        }
    }
    net->finishLinkCheck();
}

void clSeqBootNetThread::CountDown() {
    clNet* const net = clNet::getInstance();
    --m_link_timer;
    if (m_link_timer <= 0) {
        if (!m_connect_end) {
            setConnectEnd();
        }
        return;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == net->getPcbId() || !net->isConnect(pcb)) {
            continue;
        }
        int const peer = net->getLinkTimer(pcb);
        if (peer != 0) {
            // With 3000 frames left, a peer at 40 lowers the own timer to 60, while a peer at 3500
            // changes nothing. An own timer already at 30 is not raised. A peer value of 0 is
            // passed over, or it would cut the check to the minimum.
            m_link_timer = std::min(m_link_timer, std::max(peer, LINK_TIMER_MIN));
        }
    }
    net->setLinkTimer(m_link_timer);
}

int clSeqBootNetThread::TryCabinets() {
    clNet* const net = clNet::getInstance();
    int linked = 0;
    // A lone cabinet tests only its own id; the result of 1 then equals a total of 1 and ends the
    // check in Run.
    if (net->getTotalMachine() < 2) {
        int const own = net->getPcbId();
        if (tryConnect(own)) {
            ++linked;
            net->setAllow(own);
        }
        return linked;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (tryConnect(pcb)) {
            ++linked;
            net->setAllow(pcb);
        }
    }
    return linked;
}

void clSeqBootNetThread::Run(void*) {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        m_lan_failed = true;
        return;
    }
    net->setInterfaceAddress();
    while (!m_is_start) {
        Yield();
    }
    if (!MayStartLink()) {
        std::printf("[BOOT] neither a cabinet nor a network of its own: the link check is skipped\n");
        std::fflush(stdout);
        m_lan_failed = true;
        return;
    }
    initMerge();
    net->SetCheckNewConnect(false);
    net->start();
    bool running = net->isRun();
    // The test before the loop counts as the first poll, so at most 58 yields follow.
    for (int poll = 1; !running && poll < LAN_START_POLLS; ++poll) {
        Yield();
        running = net->isRun();
    }
    if (!running) {
        m_lan_failed = true;
        net->stop();
        return;
    }
    net->enableConflict(true);
    net->startCheckConflict();
    m_link_timer = LINK_TIMER_START;
    for (;;) {
        if (m_link_timer != 0) {
            CountDown();
        }
        // Tested right after CountDown, so a timeout leaves the loop without trying the cabinets
        // again.
        if (m_connect_end) {
            break;
        }
        if (!m_link_error && (isConflict() || net->isConflictIP())) {
            m_link_error = true;
            if (!m_connect_end) {
                setConnectEnd();
            }
        }
        if (TryCabinets() == net->getTotalMachine() && !m_connect_end) {
            setConnectEnd();
        }
        Yield();
    }
    // The own cabinet must still be linked after the check has ended, or the merge is not run.
    if (!tryConnect(net->getPcbId())) {
        m_link_error = true;
    }
    net->setLinkTimer(0);
    if (m_link_error) {
        net->SetCheckNewConnect(true);
        return;
    }
    runMerge();
    net->SetCheckNewConnect(true);
}

void clSeqBootNetThread::runMerge() {
    m_is_merging = true;
    if (m_merge == nullptr) {
        m_is_merging = false;
        return;
    }
    std::copy_n(m_link_state.begin(), PCB_COUNT, m_merge->m_link_disp.begin());
    std::copy_n(m_link_state.begin() + PCB_COUNT, PCB_COUNT, m_merge->m_list_disp.begin());
    // The states are copied before this flag is set, so the merge starts with the finished link
    // result. m_merge_started then tells EndMerge that the body has run and needs no forced start.
    m_merge->m_is_start = true;
    m_merge_started = true;
    while (!m_merge->IsKilled() && !m_merge->m_is_finish) {
        Yield();
        std::copy_n(m_merge->m_link_disp.begin(), PCB_COUNT, m_link_state.begin());
        std::copy_n(m_merge->m_list_disp.begin(), PCB_COUNT, m_link_state.begin() + PCB_COUNT);
    }
    EndMerge();
    m_is_merging = false;
}

void clSeqBootNetThread::Draw() {
    if (m_is_start) {
        drawMerge();
    }
}

void clSeqBootNetThread::drawMerge() {
    if (m_merge != nullptr) {
        m_merge->Draw();
    }
}
