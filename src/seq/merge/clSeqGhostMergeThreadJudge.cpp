/*
 * Brings the member cabinets to a common plan for the merge, and after the transfer waits for the
 * writes and exchanges the new last dates. The pre-data show whether a merge is worth doing, the
 * target lists are then gathered, and the judge turns them into the players to send and to drop.
 * The steps share the party table, which must be decided beforehand, and report a failure or an
 * early end through m_result instead of a return value. Waits give up the frame with Yield and are
 * bounded by a time-out. The dates stored at the end let a later attract merge find that nothing
 * has changed.
 */
#include "seq/merge/clSeqGhostMergeThread.h"

#include "game/clGame.h"
#include "network/clNet.h"
#include "system/clAppSystem.h"

#include <cinttypes>
#include <cstdio>

// Bit n stands for cabinet n: with cabinets 0 and 2 in the party the mask is 1 + 4 = 5.
uint32_t clSeqGhostMergeThread::PartyMask() const {
    uint32_t mask = 0;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        mask |= m_party[static_cast<size_t>(pcb)] ? 1u << pcb : 0u;
    }
    return mask;
}

// The member pointer lets one loop serve both the pre-data and the aft data. The own cabinet is
// left out, as it is in WaitPartyData, which waits for the matching packages from the partners.
void clSeqGhostMergeThread::SendToPartners(clNet& net, bool (clNet::*send)(int)) {
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb != own && m_party[static_cast<size_t>(pcb)]) {
            (net.*send)(pcb);
        }
    }
}

// True means that every other member's data have arrived, which holds at once when there is no
// partner. False comes with m_result set by the party check or the time-out, except when there is
// no clNet: then m_result stays as it was.
bool clSeqGhostMergeThread::WaitPartyData(bool (clNet::*arrived)(int) const) {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return false;
    }
    int const own = OwnPcb();
    float timeOut = TIME_OUT_FRAMES;
    for (;;) {
        bool all = true;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (pcb != own && m_party[static_cast<size_t>(pcb)] && !(net->*arrived)(pcb)) {
                all = false;
            }
        }
        // Arrival is tested before the party check and the time-out, so data that are complete in
        // the last frame still count.
        if (all) {
            return true;
        }
        // Only the party check here: a partner that never answers must not hold the merge, and
        // the boot countdown goes on in the waits that follow.
        CheckParty();
        if (m_result != RESULT_NONE) {
            return false;
        }
        timeOut -= clAppSystem::CurrentFramePer();
        if (timeOut <= 0.0f) {
            m_result = RESULT_TIME_OUT;
            return false;
        }
        Yield();
    }
}

void clSeqGhostMergeThread::SyncPreData() {
    m_step = STEP_PRE_DATA;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    SendToPartners(*net, &clNet::sendMergePreData);
    if (!WaitPartyData(&clNet::hasMergePreData)) {
        return;  // without every member's pre-data nothing can be told about the stores
    }
    SyncJoinState(m_mode == MODE_BOOT ? JOIN_BOOT_PRE_DATA : JOIN_ATTRACT_PRE_DATA, false);
    // The pre-data decide even after a failed join-state wait: they have all arrived.
    bool anyPlayer = false;
    // Starts true and falls with the first member whose last time is not recorded or differs from
    // the pre-data. Before a first complete SyncAftData no time is recorded, so that merge is not
    // taken for unchanged.
    bool unchanged = true;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (!m_party[static_cast<size_t>(pcb)]) {
            continue;
        }
        anyPlayer = anyPlayer || net->getMergePreHasGhost(pcb);
        unchanged = unchanged && m_is_aft_time[static_cast<size_t>(pcb)] &&
                    m_aft_time[static_cast<size_t>(pcb)] == net->getMergePreLastTime(pcb);
    }
    // Having no players replaces even the result of a failed join-state wait, while "no change" is
    // set only if nothing else ended the merge. A boot merge goes on even with unchanged times.
    if (!anyPlayer) {
        m_result = RESULT_NO_PLAYERS;
    } else if (m_mode == MODE_ATTRACT && unchanged && m_result == RESULT_NONE) {
        m_result = RESULT_NO_CHANGE;
    }
}

// Done needs both halves: the send count for this cabinet has reached the list size, and its own
// list is here. A count of -2 stands for the whole list and other negative counts for none. With a
// size of 200, -2 becomes 200 and passes, -1 becomes 0 and fails.
bool clSeqGhostMergeThread::ListSentTo(clNet const& net, int const pcb) const {
    int const size = net.GetTargetListSize();
    int sent = net.GetTargetListSendCount(pcb);
    sent = sent == -2 ? size : sent < 0 ? 0 : sent;
    return sent == size && net.hasTargetList(pcb);
}

// Called when the list wait breaks off, so that the rows name the cabinet that held it up. The
// link and join state are tested only for partners; the own cabinet goes straight to the list
// test.
void clSeqGhostMergeThread::ShowListWait(clNet const& net) {
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        auto const p = static_cast<size_t>(pcb);
        if (!m_party[p]) {
            m_list_disp[p] = DISP_BLANK;
        } else if (pcb != own && (!IsLinked(net, pcb) || !InRange(net.getMergeJoinState(pcb)))) {
            m_list_disp[p] = DISP_NOT_MEMBER;
        } else {
            m_link_disp[p] = DISP_MEMBER;
            m_list_disp[p] = net.hasTargetList(pcb) ? DISP_MEMBER : DISP_NOT_MEMBER;
        }
    }
}

void clSeqGhostMergeThread::SyncTargetList() {
    m_step = STEP_TARGET_LIST;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    int const own = OwnPcb();
    int const size = net->GetTargetListSize();
    net->setMergeTargetSendCount(0);
    // The list goes to each partner but not to the own cabinet: 200 entries and a party of three
    // need 200 * 2 = 400 sends.
    net->setMergeTargetNeedSendCount(size * (PartyCount() - 1));
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (m_party[static_cast<size_t>(pcb)]) {
            net->sendTargetListRequest(pcb);
        }
    }
    float timeOut = TIME_OUT_FRAMES;
    for (;;) {
        if (!CheckFrame()) {
            ShowListWait(*net);
            return;
        }
        // A partner whose list never comes would hold the merge until the party check noticed
        // something else; the wait ends like every other one of the merge.
        timeOut -= clAppSystem::CurrentFramePer();
        if (timeOut <= 0.0f) {
            m_result = RESULT_TIME_OUT;
            ShowListWait(*net);
            return;
        }
        // The yield stands between the requests and the first look at the counts, so the lists get
        // at least one frame to move.
        Yield();
        bool all = true;
        int sentTotal = 0;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            auto const p = static_cast<size_t>(pcb);
            if (!m_party[p]) {
                m_list_disp[p] = DISP_BLANK;
                continue;
            }
            if (pcb != own) {
                int const sent = net->GetTargetListSendCount(pcb);
                // Same reading of negative counts as in ListSentTo. Without it a finished partner
                // would take 2 off the total, which could then never reach the needed count.
                sentTotal += sent == -2 ? size : sent < 0 ? 0 : sent;
            }
            bool const done = pcb == own || ListSentTo(*net, pcb);
            m_list_disp[p] = done ? DISP_MEMBER : DISP_CHECKING;
            all = all && done;
        }
        net->setMergeTargetSendCount(sentTotal);
        if (all) {
            SyncJoinState(m_mode == MODE_BOOT ? JOIN_BOOT_LISTS : JOIN_ATTRACT_LISTS, false);
            return;
        }
    }
}

void clSeqGhostMergeThread::JudgeMergeTarget() {
    m_step = STEP_JUDGE;
    ResetYieldTimer();
    // Emptied before any return, so that a missing clNet or an aborted judgement does not leave
    // the plan of an earlier merge behind.
    m_trans.clear();
    m_drop_ids.clear();
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    uint32_t const party = PartyMask();
    clMergeJudge::tLists lists;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if ((party & (1u << pcb)) != 0) {
            lists[static_cast<size_t>(pcb)] =
                clMergeJudge::TakeList(net->GetTargetList(pcb), net->GetTargetListRecvCount(pcb));
        }
    }
    // Judging is cut into slices whose length depends on the mode. The first callback gives up the
    // frame and then runs the per-frame checks; its answer tells the judge whether to go on.
    clMergeJudge judge(
        m_mode == MODE_ATTRACT ? ATTRACT_SLICE : BOOT_SLICE,
        [this] {
            Yield();
            return CheckFrame();
        },
        [this] { return Clock(); });
    clMergeJudge::emOutcome const outcome = judge.Judge(lists, OwnPcb(), party);
    if (outcome == clMergeJudge::OUTCOME_ABORTED) {
        return;  // a per-frame check set the result
    }
    // The judge is local to this call, so the plan, digest and counts are copied into members for
    // the steps that follow.
    m_trans = judge.getTrans();
    m_drop_ids = judge.getDropIds();
    m_plan_digest = judge.getDigest();
    clMergeJudge::stCounts const& counts = judge.getCounts();
    m_total_pin = counts.m_total_pin;
    m_total_npl = counts.m_total_npl;
    m_send_total = counts.m_send_total;
    m_send_pin = counts.m_send_pin;
    m_send_npl = counts.m_send_npl;
    m_recv_pin = counts.m_recv_pin;
    m_recv_npl = counts.m_recv_npl;
    std::printf("[MERGE] plan %016" PRIx64 ": %zu players, %zu dropped, %d PIN and %d non-PIN kept, "
                "%d to send, %d PIN and %d non-PIN to receive\n",
                m_plan_digest, m_trans.size(), m_drop_ids.size(), m_total_pin, m_total_npl, m_send_total,
                m_recv_pin, m_recv_npl);
    std::fflush(stdout);
    net->setMergeTargetSendCount(0);
    net->setMergeTargetNeedSendCount(m_send_total);
    WaitFrames(SETTLE_FRAMES);
    // Set last, so the totals, digest and send counts are in place even when there is nothing to
    // transfer.
    if (outcome == clMergeJudge::OUTCOME_NO_WORK) {
        m_result = RESULT_NOTHING_TO_DO;
    }
}

void clSeqGhostMergeThread::WaitStack() {
    m_step = STEP_WAIT_STACK;
    float timeOut = TIME_OUT_FRAMES;
    // Many received players take longer to write than the time-out: it counts from the last
    // package written or registered, so that only a writer that stands still ends the wait.
    int left = -1;
    for (;;) {
        if (!CheckFrame()) {
            return;
        }
        timeOut -= clAppSystem::CurrentFramePer();
        if (timeOut <= 0.0f) {
            m_result = RESULT_TIME_OUT;
            return;
        }
        Yield();
        // A missing game counts as nothing left to write.
        clGame const* const game = clGame::getInstance();
        if (game == nullptr || (game->m_merge_busy == 0 && game->m_regist_count == 0)) {
            return;
        }
        int const now = game->m_merge_busy + game->m_regist_count;
        // The first pass only records the count, since nothing is below -1. A fall from 5 to 4
        // renews the time-out; a rise from 4 to 6 does not, but it becomes the new mark, so 5
        // after it renews again.
        if (now < left) {
            timeOut = TIME_OUT_FRAMES;
        }
        left = now;
    }
}

void clSeqGhostMergeThread::SyncAftData() {
    m_step = STEP_AFT_DATA;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    // The own date must be in clNet before the sends, which are given only the receiver's number.
    // The loop below reads it back from there along with the partners' dates.
    net->setMergeAftLastTime(GetLastDate());
    SendToPartners(*net, &clNet::sendMergeAftData);
    // A failed wait keeps the times of the last complete exchange.
    if (!WaitPartyData(&clNet::hasMergeAftData)) {
        return;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (m_party[static_cast<size_t>(pcb)]) {
            m_is_aft_time[static_cast<size_t>(pcb)] = true;
            m_aft_time[static_cast<size_t>(pcb)] = net->getMergeAftLastTime(pcb);
        }
    }
    SyncJoinState(m_mode == MODE_BOOT ? JOIN_BOOT_AFT_DATA : JOIN_ATTRACT_AFT_DATA, false);
}
