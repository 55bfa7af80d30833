/*
 * Runs the boot's net fiber once and reports its progress. Start launches it and moves m_phase
 * from 0 to 1; from then on the loop calls BeforePass, runs the fiber slots and calls Observe, in
 * that order, every frame. Observe copies what the fiber shows into members, which View still
 * prints after the fiber has ended and m_phase is 2.
 */
#include "clNetCabinetBoot.h"

#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "network/clNet.h"
#include "seq/boot/clSeqBootNetThread.h"
#include "seq/merge/clSeqGhostMergeThread.h"
#include "system/clFiberManager.h"

#include <cstdio>
#include <cstdlib>

bool clNetCabinetBoot::Start(clFiberManager& fibers) {
    if (m_phase != 0) {
        return false;
    }
    // This program's cabinets live in network namespaces of their own (the tests' and
    // scripts/cabinets.sh's), so the boot may start the link as on a cabinet.
    ::setenv("GAME_LINK_ISOLATED", "1", 1);
    m_fiber = fibers.Launch<clSeqBootNetThread>();
    // m_phase is still 0 here, so a later boot command may try again.
    if (m_fiber == nullptr) {
        std::fprintf(stderr, "net_cabinet: no free fiber slot for the boot's link check\n");
        return false;
    }
    m_slot = m_fiber->m_slot;
    m_fiber->m_is_start = true;
    m_phase = 1;
    return true;
}

int clNetCabinetBoot::RunningClients(clNet& net) {
    int mask = 0;
    for (int pcb = 0; pcb < clNet::PCB_COUNT; ++pcb) {
        clLanSession const* const session = net.getClient()[pcb];
        // Clients 0 and 2 running give 1 | 4 = 5; a null session counts as not running.
        mask |= session != nullptr && session->isRun() ? 1 << pcb : 0;
    }
    return mask;
}

void clNetCabinetBoot::Follow(clNet& net) {
    clSeqBootNetThread const& fiber = *m_fiber;
    std::string states;
    for (int const state : fiber.m_link_state) {
        states += static_cast<char>('0' + state);
    }
    if (states != m_states) {
        m_states = states;
        std::printf("[CABINET] boot link states %s at frame %d\n", m_states.c_str(), m_frame);
    }
    // The usual step of one frame stays silent: 100 to 99 prints nothing, 100 to 97 does. m_timer
    // is 0 before the first reading, so that one is not reported either.
    if (fiber.m_link_timer > 0 && m_timer > 0 && fiber.m_link_timer < m_timer - 1) {
        std::printf("[CABINET] boot link timer lowered from %d to %d at frame %d\n", m_timer, fiber.m_link_timer,
                    m_frame);
    }
    m_timer = fiber.m_link_timer;
    if (fiber.m_connect_end && !m_check_ended) {
        m_check_ended = true;
        std::printf("[CABINET] boot link check ended at frame %d: client sessions running %d before the frame's "
                    "turns, %d after\n",
                    m_frame, m_clients_before, RunningClients(net));
    }
    m_lan_failed = fiber.m_lan_failed;
    m_link_error = fiber.m_link_error;
}

void clNetCabinetBoot::BeforePass(clNet& net) {
    if (m_phase == 1) {
        m_clients_before = RunningClients(net);
    }
}

clSeqGhostMergeThread* clNetCabinetBoot::Observe(clNet& net) {
    if (m_phase == 0) {
        return nullptr;
    }
    clSeqGhostMergeThread* started = nullptr;
    if (m_phase == 1) {
        ++m_frame;
        Follow(net);
        // Looked at before IsKilled, so a merge started in the fiber's last pass is still handed
        // over; m_merge_started makes sure that happens once.
        if (m_fiber->m_is_merging && !m_merge_started && m_fiber->getMerge() != nullptr) {
            m_merge_started = true;
            started = m_fiber->getMerge();
        }
        if (m_fiber->IsKilled()) {
            std::printf("[CABINET] boot net fiber ended at frame %d: lan failed %d, link error %d, merge started %d\n",
                        m_frame, m_lan_failed ? 1 : 0, m_link_error ? 1 : 0, m_merge_started ? 1 : 0);
            // The killed fiber can still be read in this pass but not later, so the pointer goes
            // now.
            m_fiber = nullptr;
            m_phase = 2;
        }
    }
    m_clients = RunningClients(net);
    std::fflush(stdout);
    return started;
}

std::string clNetCabinetBoot::View(clFiberManager const& fibers) const {
    char text[160];
    std::snprintf(text, sizeof text, " boot=%d lan=%d linkerror=%d links=%s clients=%d slots=%d", m_phase,
                  m_lan_failed ? 1 : 0, m_link_error ? 1 : 0, m_states.c_str(), m_clients, fibers.GetMember());
    return text;
}

// Does nothing if no fiber was launched or it has already ended. m_phase stays as it is, so
// Observe must not be called afterwards: in phase 1 it reads through m_fiber.
void clNetCabinetBoot::Destroy(clFiberManager& fibers) {
    if (m_fiber == nullptr) {
        return;
    }
    for (int index = 0; index < clFiberManager::SLOT_COUNT; ++index) {
        if (&fibers.Slot(index) == m_slot) {
            fibers.DestructFiber(index);
        }
    }
    m_fiber = nullptr;
}
