// The transfer of a merge: the PIN duplicates the judgement dropped leave the store, then the
// members send the plan's records in turns. Every member walks the same plan, so the published
// send and need-send counts tell each of them whose turn it is.
#include "seq/merge/clSeqGhostMergeThread.h"

#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemASync.h"
#include "common/clFileSaveSystemASyncRemove.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostSplitSearchTmp.h"
#include "network/clNet.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

static_assert(clSeqGhostMergeThread::RECEIVE_BACKLOG_LIMIT * 2 == clGame::MERGE_SLOTS,
              "a sender waits once a receiver's slots are half busy");

namespace {

}  // namespace

void clSeqGhostMergeThread::MergeTarget() {
    m_step = STEP_TRANSFER;
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    m_trans_cursor = m_trans.begin();
    m_send_count = 0;
    m_send_wait = 0.0f;
    net->setMergeTargetSendCount(0);
    if (!DropDuplicates()) {
        return;
    }
    // The transfer waits time out like the others: a partner stalled here must not hold the
    // merge for ever.
    SyncJoinState(m_mode == MODE_BOOT ? JOIN_BOOT_TRANSFER : JOIN_ATTRACT_TRANSFER, false);
    if (m_result != RESULT_NONE || !SendTurns(*net)) {
        return;
    }
    for (int i = 0; i < TRANSFER_TAIL_YIELDS; ++i) {
        if (!CheckFrame()) {
            return;
        }
        Yield();
    }
    SyncJoinState(m_mode == MODE_BOOT ? JOIN_BOOT_SENT : JOIN_ATTRACT_SENT, false);
}

bool clSeqGhostMergeThread::DropDuplicates() {
    clGhostManager* const store = clGhostManager::getInstance();
    for (clGhostId const& id : m_drop_ids) {
        if (!CheckFrame()) {
            return false;
        }
        Yield();
        if (store == nullptr || !FindPin(id)) {
            continue;
        }
        Yield();
        // The record file and the store entry go in the same turn, the record file first: a merge
        // killed at any yield (the attract loop ends it when a player starts) leaves the player
        // either stored with its record or gone from both, never stored without a record that
        // the after-race save would write back. A cabinet that stops in between finds no record
        // at its next boot; the photo and trails left behind are the boot clean-up's orphans.
        std::vector<std::string> files;
        m_pin_data.GetRemoveList(&files);
        if (!files.empty()) {
            clFileSaveSystem::remove(files.back());
        }
        files.clear();
        store->remove(&files, id, -1);
        if (!files.empty()) {
            files.pop_back();
        }
        RemoveFiles(files);
        std::printf("[MERGE] dropped %s: a newer player holds its PIN\n", id.getFileName().c_str());
        std::fflush(stdout);
    }
    return true;
}

void clSeqGhostMergeThread::RemoveFiles(std::vector<std::string> const& paths) {
    std::vector<std::unique_ptr<clFileSaveSystemASyncRemove>> removals;
    for (std::string const& path : paths) {
        if (!path.empty()) {
            removals.push_back(std::make_unique<clFileSaveSystemASyncRemove>());
            removals.back()->SetFile(path);
        }
    }
    for (;;) {
        bool done = true;
        for (auto const& removal : removals) {
            done = removal->Sync() && done;
        }
        if (done) {
            return;
        }
        Yield();
    }
}

int clSeqGhostMergeThread::TurnPcb(clNet const& net) const {
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (!m_party[static_cast<size_t>(pcb)]) {
            continue;
        }
        if (pcb == own) {
            if (m_trans_cursor != m_trans.end()) {
                return pcb;
            }
            continue;
        }
        int const sent = std::max(net.getMergeTargetSendCount(pcb), 0);
        int const need = std::max(net.getMergeTargetNeedSendCount(pcb), 0);
        if (sent < need) {
            return pcb;
        }
    }
    return -1;
}

clMergeJudge::tTrans::const_iterator clSeqGhostMergeThread::NextOwnEntry() {
    int const own = OwnPcb();
    while (m_trans_cursor != m_trans.end()) {
        auto const entry = m_trans_cursor++;
        if (entry->second.m_send == own && entry->second.m_recv != 0 && !entry->second.m_cut) {
            return entry;
        }
    }
    return m_trans.end();
}

bool clSeqGhostMergeThread::SendTurns(clNet& net) {
    int const own = OwnPcb();
    // A partner that stays linked and in the merge's join states but never takes its turn would
    // hold a merge without a countdown of its own (the attract merge) for good: like the
    // join-state waits of the transfer, the turns end after 3600 frames in which no member's
    // published counts moved. The boot merge's countdown bounds its turns already.
    bool const timed = !m_is_time_count;
    float timeOut = TIME_OUT_FRAMES;
    uint64_t progress = TransferProgress(net);
    for (;;) {
        if (!CheckFrame()) {
            return false;
        }
        uint64_t const now = TransferProgress(net);
        if (now != progress) {
            progress = now;
            timeOut = TIME_OUT_FRAMES;
        }
        if (timed) {
            timeOut -= clAppSystem::CurrentFramePer();
            if (timeOut <= 0.0f) {
                m_result = RESULT_TIME_OUT;
                return false;
            }
        }
        Yield();
        if (m_trans_cursor == m_trans.end() && net.getSendTargetCount() == 0) {
            return true;
        }
        if (TurnPcb(net) != own || net.getSendTargetCount() != 0) {
            continue;
        }
        m_send_wait -= clAppSystem::CurrentFramePer();
        if (m_send_wait > 0.0f) {
            continue;
        }
        m_send_wait = 0.0f;
        if (PartnerBacklogFull(net)) {
            continue;
        }
        auto const entry = NextOwnEntry();
        if (entry == m_trans.end()) {
            continue;
        }
        clGhostId const& id = entry->first.m_id;
        bool const isPin = id.m_type == clGhostId::TYPE_PPL;
        bool const isNonPin = id.m_type == clGhostId::TYPE_NPL;
        bool refused = false;
        if (isPin && FindPin(id)) {
            refused = !SendPin(net, entry->second.m_recv);
        } else if (isNonPin && FindNonPin(id, entry->first.m_course)) {
            refused = !SendNonPin(net, entry->first.m_course, entry->second.m_recv);
        }
        // A refused player is not counted as sent, but its turn is taken all the same, so the
        // members' counts still agree.
        m_send_wait += SEND_GAP_FRAMES;
        ++m_send_count;
        if (refused) {
            std::printf("[MERGE] %s not sent: the link refused its package\n", id.getFileName().c_str());
            std::fflush(stdout);
        } else if (isPin) {
            ++m_sent_pin;
        } else if (isNonPin) {
            ++m_sent_npl;
        }
        net.setMergeTargetSendCount(m_send_count);
    }
}

uint64_t clSeqGhostMergeThread::TransferProgress(clNet const& net) const {
    uint64_t digest = PartnerProgress(net);
    auto const add = [&digest](int32_t value) { digest = (digest ^ static_cast<uint32_t>(value)) * 1099511628211ull; };
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb != own && m_party[static_cast<size_t>(pcb)]) {
            add(net.getTargetRecvCount(pcb));
        }
    }
    add(m_send_count);
    return digest;
}

bool clSeqGhostMergeThread::PartnerBacklogFull(clNet const& net) const {
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb != own && m_party[static_cast<size_t>(pcb)] && net.getTargetRecvCount(pcb) >= RECEIVE_BACKLOG_LIMIT) {
            return true;
        }
    }
    return false;
}

bool clSeqGhostMergeThread::FindPin(clGhostId const& id) {
    clGhostManager const* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return false;
    }
    stGhostSplitSearchTmp search;
    ResetYieldTimer();
    for (;;) {
        store->splitSearchById(search, id, m_pin_data, SEARCH_STEPS);
        if (search.m_is_end) {
            return search.m_is_found;
        }
        TimerYield();
    }
}

bool clSeqGhostMergeThread::FindNonPin(clGhostId const& id, int const courseIndex) {
    clGhostManager const* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return false;
    }
    stGhostSplitSearchTmp search;
    ResetYieldTimer();
    auto const course = static_cast<enGameCourseId>(courseIndex + 1);
    for (;;) {
        store->splitSearchById(search, id, course, m_npl_data, SEARCH_STEPS);
        if (search.m_is_end) {
            return search.m_is_found;
        }
        TimerYield();
    }
}

namespace {

// Polls a file object once per frame until its job is done.
template <class tYield>
void WaitFile(clFileSaveSystemASync& file, tYield const& yield) {
    while (!file.Sync()) {
        yield();
    }
}

}  // namespace

bool clSeqGhostMergeThread::SendPin(clNet& net, int const destMask) {
    m_net_merge = stNetGhostMerge();
    // The file objects live only for this record: the send call has taken their bodies.
    auto const gst = std::make_unique<clFileSaveSystemASync>();
    auto const face = std::make_unique<clFileSaveSystemASync>();
    auto const trails = std::make_unique<std::array<clFileSaveSystemASync, stNetGhostMerge::TRAILS>>();
    auto const yield = [this] { Yield(); };
    net.sendTargetPplInit(&m_net_merge);
    Yield();
    net.sendTargetPplGstOpen(m_pin_data, &m_net_merge, gst.get());
    WaitFile(*gst, yield);
    net.sendTargetPplFaceOpen(m_pin_data, &m_net_merge, face.get());
    WaitFile(*face, yield);
    for (int c = 0; c < stNetGhostMerge::TRAILS; ++c) {
        clFileSaveSystemASync& trail = (*trails)[static_cast<size_t>(c)];
        net.sendTargetPplTrailOpen(c, m_pin_data, &m_net_merge, &trail);
        WaitFile(trail, yield);
    }
    Yield();
    return net.sendTargetPplSend(m_pin_data, &m_net_merge, gst.get(), face.get(), trails->data(), destMask, false);
}

bool clSeqGhostMergeThread::SendNonPin(clNet& net, int const courseIndex, int const destMask) {
    m_net_merge = stNetGhostMerge();
    auto const gst = std::make_unique<clFileSaveSystemASync>();
    auto const face = std::make_unique<clFileSaveSystemASync>();
    auto const trail = std::make_unique<clFileSaveSystemASync>();
    auto const yield = [this] { Yield(); };
    net.sendTargetNplInit(courseIndex, &m_net_merge);
    Yield();
    net.sendTargetNplGstOpen(courseIndex, m_npl_data, &m_net_merge, gst.get());
    WaitFile(*gst, yield);
    net.sendTargetNplFaceOpen(courseIndex, m_npl_data, &m_net_merge, face.get());
    WaitFile(*face, yield);
    net.sendTargetNplTrailOpen(courseIndex, m_npl_data, &m_net_merge, trail.get());
    WaitFile(*trail, yield);
    Yield();
    return net.sendTargetNplSend(courseIndex, m_npl_data, &m_net_merge, gst.get(), face.get(), trail.get(), destMask,
                                 false);
}
