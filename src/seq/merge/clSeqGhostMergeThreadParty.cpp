// Who takes part in a merge (the boot's and the attract's protocol) and the link group.
#include "seq/merge/clSeqGhostMergeThread.h"

#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"

// The boot protocol: show that this cabinet is joining, poll until the others have settled, read
// all states once more for the final party, then publish the decision. The final reading counts,
// not the marks PollParty left on the way.
void clSeqGhostMergeThread::DecideParty() {
    clNet* const net = clNet::getInstance();
    m_step = STEP_DECIDE_PARTY;
    m_party.fill(false);
    if (net == nullptr) {
        m_result = RESULT_NO_PARTY;
        return;
    }
    net->setMergeJoinState(JOIN_BOOT_PARTY);
    WaitFrames(SETTLE_FRAMES);
    m_party_disp.fill(DISP_CHECKING);

    // Polls are counted, not timed: one a frame whatever the frame rate.
    m_party_wait = PARTY_POLLS;
    for (;;) {
        // The count falls before the poll, so the last step polls no more: a start value of 3
        // would give two polls.
        m_party_wait -= 1.0f;
        if (m_party_wait <= 0.0f || PollParty(*net)) {
            break;
        }
        Yield();
    }

    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        auto const p = static_cast<size_t>(pcb);
        // A cabinet that has decided already was joining before, so both states make a member. One
        // whose link has dropped since the last poll is left out. The own cabinet has to pass the
        // same test here.
        m_party[p] = IsLinked(*net, pcb) &&
                     (net->isMergeJoinState(pcb, JOIN_BOOT_PARTY) || net->isMergeJoinState(pcb, JOIN_BOOT_DECIDED));
        m_party_disp[p] = m_party[p] ? DISP_MEMBER : DISP_NOT_MEMBER;
    }
    m_message = MESSAGE_NONE;
    m_disp_time = 0.0f;
    WaitFrames(SETTLE_FRAMES);
    // Published only after the party is fixed. It makes PollParty on the other cabinets stop at
    // once, so they settle at about the same time.
    net->setMergeJoinState(JOIN_BOOT_DECIDED);
    WaitFrames(SETTLE_FRAMES);
    if (PartyCount() < 2) {
        m_result = RESULT_NO_PARTY;
    }
}

// True ends the polling: each linked cabinet is joining, or one has decided. Cabinets without a
// link do not hold it up, but a linked one in some other join state does.
bool clSeqGhostMergeThread::PollParty(clNet const& net) {
    bool settled = true;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        auto const p = static_cast<size_t>(pcb);
        if (!IsLinked(net, pcb)) {
            m_party_disp[p] = DISP_NOT_MEMBER;
        } else if (net.isMergeJoinState(pcb, JOIN_BOOT_PARTY)) {
            m_party[p] = true;
            m_party_disp[p] = DISP_MEMBER;
        } else if (net.isMergeJoinState(pcb, JOIN_BOOT_DECIDED)) {
            return true;  // some cabinet has decided already: stop at once
        } else {
            settled = false;
        }
    }
    return settled;
}

void clSeqGhostMergeThread::DecideParty_Attract() {
    clNet* const net = clNet::getInstance();
    m_step = STEP_DECIDE_PARTY;
    m_party.fill(false);
    if (net == nullptr) {
        m_result = RESULT_NO_PARTY;
        return;
    }
    // A cabinet arriving first in its cycle (or after its maker-logo page) takes a partner that
    // already waits and decides at once; otherwise it waits itself, and looks again whenever its
    // attract loop shows the maker logo.
    for (;;) {
        // The flag is good for one look. It is cleared below, so another look at the partners
        // needs the maker logo to come round again in WaitAtParty.
        bool const found = m_is_first_attract && AnyPartnerWaiting(*net);
        m_is_first_attract = false;
        if (found || WaitAtParty(*net)) {
            break;
        }
    }
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        auto const p = static_cast<size_t>(pcb);
        // The own cabinet is a member without a test: if it found a waiting partner at once, it
        // never published JOIN_ATTRACT_PARTY itself.
        m_party[p] = pcb == own || (IsLinked(*net, pcb) && (net->isMergeJoinState(pcb, JOIN_ATTRACT_PARTY) ||
                                                            net->isMergeJoinState(pcb, JOIN_ATTRACT_DECIDED)));
        m_party_disp[p] = m_party[p] ? DISP_MEMBER : DISP_NOT_MEMBER;
    }
    // This state releases the partners still in WaitAtParty, which leave their wait when they see
    // a decided cabinet.
    net->setMergeJoinState(JOIN_ATTRACT_DECIDED);
    WaitFrames(SETTLE_FRAMES);
    if (PartyCount() < 2) {
        m_result = RESULT_NO_PARTY;
    }
}

bool clSeqGhostMergeThread::IsLinked(clNet const& net, int const pcb) {
    return net.isAllow(pcb) && net.isConnect(pcb);
}

bool clSeqGhostMergeThread::AnyPartnerWaiting(clNet const& net) const {
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb != own && IsLinked(net, pcb) && net.isMergeJoinState(pcb, JOIN_ATTRACT_PARTY)) {
            return true;
        }
    }
    return false;
}

// Waits without a time limit. True means a linked partner has decided and the party can be read;
// false means the maker logo has come up and the caller should look for a waiting partner itself.
bool clSeqGhostMergeThread::WaitAtParty(clNet& net) {
    net.setMergeJoinState(JOIN_ATTRACT_PARTY);
    clGame const* const game = clGame::getInstance();
    // Only a change of scene counts. If the logo is already showing on entry it does not end the
    // wait; otherwise the caller's loop would come straight back here without ever yielding.
    int remembered = game != nullptr ? game->m_scene : 0;
    m_party_disp.fill(DISP_CHECKING);
    int const own = OwnPcb();
    for (;;) {
        bool decided = false;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            auto const p = static_cast<size_t>(pcb);
            if (pcb == own) {
                m_party_disp[p] = DISP_MEMBER;
            } else if (!IsLinked(net, pcb)) {
                m_party_disp[p] = DISP_NOT_MEMBER;
            } else if (net.isMergeJoinState(pcb, JOIN_ATTRACT_PARTY)) {
                m_party_disp[p] = DISP_MEMBER;
            } else if (net.isMergeJoinState(pcb, JOIN_ATTRACT_DECIDED)) {
                m_party_disp[p] = DISP_MEMBER;
                decided = true;
            }
        }
        if (decided) {
            return true;
        }
        int const scene = game != nullptr ? game->m_scene : 0;
        if (scene != remembered) {
            remembered = scene;
            m_is_first_attract = scene == SCENE_MAKER_LOGO;
        }
        if (m_is_first_attract) {
            return false;
        }
        Yield();
    }
}

// Looks at each pair of cabinets once. The flag is set when both have players but belong to
// different link groups; a cabinet without players never sets it, whatever its group.
void clSeqGhostMergeThread::CheckAddNew() {
    m_step = STEP_CHECK_ADD_NEW;
    m_is_add_new = false;
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    for (int a = 0; a < PCB_COUNT; ++a) {
        for (int b = a + 1; b < PCB_COUNT; ++b) {
            if (net->getMergePreHasGhost(a) && net->getMergePreHasGhost(b) &&
                net->getLinkGroupId(a) != net->getLinkGroupId(b)) {
                m_is_add_new = true;
            }
        }
    }
}

void clSeqGhostMergeThread::DecideBasePcbId() {
    m_step = STEP_BASE_PCB;
    int base = 0;
    // Runs downwards so that the lowest member is written last and stays: with members 1 and 3,
    // base is first 3 and then 1. Each cabinet with the same party thus names the same base.
    for (int pcb = PCB_COUNT - 1; pcb >= 0; --pcb) {
        if (m_party[static_cast<size_t>(pcb)]) {
            base = pcb;
        }
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setMergeBasePcbId(base);
    }
}

void clSeqGhostMergeThread::ClearGhostData() {
    m_step = STEP_CLEAR_GHOST;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    int const base = net->getMergeBasePcbId();
    // Only a cabinet outside the base's link group resets its store; the base itself always
    // compares equal and keeps its players.
    if (base >= 0 && net->getLinkGroupId(OwnPcb()) != net->getLinkGroupId(base)) {
        if (clGhostManager* const store = clGhostManager::getInstance()) {
            store->clear();
            store->load();
        }
        // The target list is set again after the store has changed, so that it does not describe
        // the players from before.
        net->setTargetList();
    }
    // Also reached by cabinets that cleared nothing, so that the whole party meets at this join
    // state.
    SyncJoinState(JOIN_BOOT_GROUP_CLEARED, false);
}

// Chooses whose link group id the party takes over. If groups with players meet, it is the base's;
// otherwise the lowest member with players gives it, so a cabinet with an empty store joins the
// group of the others. With members 0, 1 and 2 and players only on 1 and 2, cabinet 1 is chosen.
void clSeqGhostMergeThread::UpdateLinkGroupId() {
    m_step = STEP_LINK_GROUP;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    uint32_t id = 0;
    int chosen = -1;
    if (m_is_add_new) {
        chosen = net->getMergeBasePcbId();
    } else {
        for (int pcb = PCB_COUNT - 1; pcb >= 0; --pcb) {
            if (m_party[static_cast<size_t>(pcb)] && net->getMergePreHasGhost(pcb)) {
                chosen = pcb;
            }
        }
        // No member has players: the lowest member decides.
        if (chosen < 0) {
            for (int pcb = PCB_COUNT - 1; pcb >= 0; --pcb) {
                if (m_party[static_cast<size_t>(pcb)]) {
                    chosen = pcb;
                }
            }
        }
    }
    if (chosen >= 0 && chosen < PCB_COUNT) {
        id = net->getLinkGroupId(chosen);
    }
    // The file is written only when the id really changes, not at every merge.
    if (id != net->getLinkGroupId(OwnPcb())) {
        net->setLinkGroupId(id);
        SaveMergeSetting();
    }
}
