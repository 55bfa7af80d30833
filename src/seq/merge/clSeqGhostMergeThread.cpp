/*
 * Drives the merge fiber through its steps, once for a boot merge and round after round for the
 * attract merge. m_result is the switch all parts share: a stage starts only while it is
 * RESULT_NONE, and the countdown, the skip button, the party check and the join-state time-out end
 * a merge by setting it. InitMerge has to run before each merge, as it clears that result and
 * publishes the cabinet's fresh state. Members meet in SyncJoinState, which checks the partners
 * once per frame, and the fiber gives up its turn through Yield, which also publishes the transfer
 * counts.
 */
#include "seq/merge/clSeqGhostMergeThread.h"

#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"

#include <algorithm>
#include <cstdio>

clSeqGhostMergeThread::clSeqGhostMergeThread() {
    // The first slice is measured from here; from 0 the first TimerYield would see a huge span.
    m_yield_time = Clock();
    m_aft_time.fill(clDateTime());
    m_pin_data.Init();
    m_npl_data.Init();
}

// Does what End does, so a fiber destroyed in the middle of a merge leaves neither its join state
// on the link nor the game's merge flag set.
clSeqGhostMergeThread::~clSeqGhostMergeThread() {
    PublishIdle();
    SetMergeBusy(false);
    m_is_finish = true;
}

void clSeqGhostMergeThread::Init() {
    if (m_mode == MODE_BOOT) {
        InitBoot();
    } else if (m_mode == MODE_ATTRACT) {
        InitAttract();
    }
}

void clSeqGhostMergeThread::InitBoot() {
    InitMerge();
}

void clSeqGhostMergeThread::InitAttract() {
    InitMerge();
    // Set here and not in InitMerge, so the later rounds of RunAttract do not set it again.
    m_is_first_attract = true;
}

void clSeqGhostMergeThread::InitMerge() {
    ResetMerge();
    clNet* const net = clNet::getInstance();
    if (net != nullptr) {
        net->resetMergePreData();
        net->resetMergeAftData();
        // True as soon as one PIN player or one non-PIN player of any course is stored. Without a
        // store the partners are told there is none.
        bool hasGhost = false;
        if (clGhostManager const* const store = clGhostManager::getInstance()) {
            hasGhost = store->getPinPlayerSize() > 0;
            for (int index = 0; index < clGhostManager::COURSES; ++index) {
                hasGhost = hasGhost || store->getNonPinPlayerSize(index) > 0;
            }
        }
        net->setMergePreHasGhost(hasGhost);
        net->setMergePreLastTime(GetLastDate());
        net->resetMergeBasePcbId();
        net->setTargetList();
        net->setMergeJoinState(JOIN_IDLE);
        net->setMergeTargetSendCount(-1);
        net->setMergeTargetNeedSendCount(-1);
        net->ResetLocalTargetReceiveCounts();
    }
    SetMergeBusy(false);
    m_party_disp.fill(DISP_BLANK);
    m_message = MESSAGE_NONE;
    m_disp_time = 0.0f;
}

// The per-merge part of InitMerge, which the attract merge's pause repeats as well.
void clSeqGhostMergeThread::ResetMerge() {
    m_step = STEP_IDLE;
    // Opens the stages again: with an old result left standing, every step of the next merge would
    // be passed over.
    m_result = RESULT_NONE;
    m_is_time_count = false;
    // Stays off until the next party is decided; otherwise the check would run against the members
    // of the previous merge.
    m_is_check_party = false;
    m_is_add_new = false;
    m_send_total = 0;
    m_send_count = 0;
    m_send_pin = 0;
    m_send_npl = 0;
    m_recv_pin = 0;
    m_recv_npl = 0;
    m_sent_pin = 0;
    m_sent_npl = 0;
    m_total_pin = 0;
    m_total_npl = 0;
    m_send_wait = 0.0f;
}

// Only marks the end: Run reads m_is_finish after a mode's routine has returned.
void clSeqGhostMergeThread::End() {
    PublishIdle();
    SetMergeBusy(false);
    m_is_finish = true;
}

void clSeqGhostMergeThread::Run(void*) {
    for (;;) {
        while (!m_is_start) {
            Yield();
        }
        if (m_mode == MODE_BOOT) {
            RunBoot();
        } else if (m_mode == MODE_ATTRACT) {
            RunAttract();
        }
        // EndMerge sets the flag, so a boot merge leaves here after one pass. A returned attract
        // merge yields once and is entered again.
        if (m_is_finish) {
            return;
        }
        Yield();
    }
}

void clSeqGhostMergeThread::RunBoot() {
    DecideParty();
    if (m_result == RESULT_NONE) {
        // Only now does m_party hold this merge's members for CheckParty to go by.
        m_is_check_party = true;
    }
    if (m_result == RESULT_NONE) {
        // The countdown starts after the party is decided, so waiting for partners does not use it
        // up: 18000 frames are 300 seconds for all the steps that follow.
        m_time_count = COUNTDOWN_FRAMES;
        m_is_time_count = true;
        if (!m_is_skip) {
            SetBootFlag(true);
            m_message = MESSAGE_POWER;
        } else {
            m_message = MESSAGE_SKIP;
        }
        SyncPreData();
    }
    if (m_result == RESULT_NONE) {
        SyncTargetList();
    }
    if (m_result == RESULT_NONE) {
        JudgeMergeTarget();
    }
    if (m_result == RESULT_NONE) {
        MergeTarget();
    }
    // The received players must be in the store before the boot goes on to use it. This wait is
    // the cabinet's own: partners that finished theirs end their merge meanwhile, so they are no
    // longer checked.
    if (m_result == RESULT_NONE) {
        m_is_check_party = false;
        WaitStack();
    }
    // Reached with every result, so the flags and the published state are taken back after a
    // failed merge too.
    EndMerge();
}

// Leaves m_result as it is, so the outcome can still be read after the end.
void clSeqGhostMergeThread::EndMerge() {
    m_is_finish = true;
    m_step = STEP_IDLE;
    if (clNet* const net = clNet::getInstance()) {
        // The idle state lies outside the boot range, so a partner whose party check still runs
        // takes this cabinet as having left.
        net->setMergeJoinState(JOIN_IDLE);
        net->setMergeTargetSendCount(-1);
        net->setMergeTargetNeedSendCount(-1);
        net->ResetLocalTargetReceiveCounts();
    }
    SetMergeBusy(false);
    SetBootFlag(false);
}

bool clSeqGhostMergeThread::RunAttractMerge() {
    DecideParty_Attract();
    if (m_result == RESULT_NONE) {
        m_is_check_party = true;
        SyncPreData();
    }
    if (m_result == RESULT_NONE) {
        SyncTargetList();
    }
    if (m_result == RESULT_NONE) {
        JudgeMergeTarget();
    }
    if (m_result == RESULT_NONE) {
        SetMergeBusy(true);
        MergeTarget();
        // Cleared whatever MergeTarget ended with, before its result is looked at.
        SetMergeBusy(false);
    }
    if (m_result == RESULT_NONE) {
        WaitStack();
        if (m_result != RESULT_NONE) {
            return false;
        }
        // No time-out of its own: every partner comes here through its WaitStack, which ends
        // after 3600 frames without a package written or registered, and a partner that leaves
        // the merge's join states or the link ends the wait through the party check.
        SyncJoinState(JOIN_ATTRACT_WRITTEN, true);
        if (m_result != RESULT_NONE) {
            return false;
        }
        SyncAftData();
        // A failure set by SyncAftData is kept.
        if (m_result == RESULT_NONE) {
            m_result = RESULT_ATTRACT_DONE;
        }
    }
    return true;
}

void clSeqGhostMergeThread::RunAttract() {
    // After a failed WaitStack, Run comes back here with m_result still set: the merge is not
    // repeated but goes straight to the pause, where InitMerge clears the result.
    if (m_result == RESULT_NONE && !RunAttractMerge()) {
        return;
    }
    for (;;) {
        // A merge ended, well or not: pause, prepare as at the start, pause, decide anew.
        WaitFrames(SETTLE_FRAMES);
        InitMerge();
        // Leaves the idle join state and the new pre-data on the link for another 60 frames before
        // the next party is decided.
        WaitFrames(SETTLE_FRAMES);
        if (!RunAttractMerge()) {
            return;
        }
    }
}

void clSeqGhostMergeThread::Yield() {
    if (m_step == STEP_TRANSFER) {
        if (clNet* const net = clNet::getInstance()) {
            std::array<int, 3> const received = net->GetLocalTargetReceiveCounts();
            int pinStored = 0;
            int nplStored = 0;
            if (clGhostManager const* const store = clGhostManager::getInstance()) {
                pinStored = store->getPinPlayerSize();
                for (int index = 0; index < clGhostManager::COURSES; ++index) {
                    nplStored += store->getNonPinPlayerSize(index);
                }
            }
            clNet::stMergeDispTargetCounts counts;
            // PIN sent, received and stored, then the same three for non-PIN players. The partners
            // hash these six numbers in PartnerProgress, so they also show that this cabinet is
            // still moving.
            counts.counts = {m_sent_pin, received[0], pinStored, m_sent_npl, received[1], nplStored};
            net->SetMergeDispTargetCounts(counts);
            // The received packages still to be written: a sender waits while they fill the
            // slots, which would otherwise have to drop what arrives next.
            clGame const* const game = clGame::getInstance();
            net->setTargetRecvCount(game != nullptr ? game->m_merge_busy : 0);
        }
    }
    // Comes last, so the counts are published before the fiber gives up its turn.
    clFiber::Yield();
}

// True when it yielded. With the boot slice of 0.015 s, a call 10 ms after the last sliced yield
// returns false, one after 16 ms yields.
bool clSeqGhostMergeThread::TimerYield() {
    double const slice = m_mode == MODE_ATTRACT ? ATTRACT_SLICE : BOOT_SLICE;
    double const now = Clock();
    if (now - m_yield_time < slice) {
        return false;
    }
    Yield();
    m_yield_time = Clock();
    return true;
}

// Starts a new slice without yielding. A plain Yield does not touch m_yield_time, so work begun
// after one would otherwise be measured from an older moment.
void clSeqGhostMergeThread::ResetYieldTimer() {
    m_yield_time = Clock();
}

// To be called once per frame, since each call takes a frame off the countdown. All three checks
// run and a later one overwrites an earlier result: if the countdown ends in the frame a partner's
// link breaks, RESULT_PARTNER_LOST stays.
bool clSeqGhostMergeThread::CheckFrame() {
    CheckTimeOut();
    CheckSkip();
    CheckParty();
    return m_result == RESULT_NONE;
}

void clSeqGhostMergeThread::CheckTimeOut() {
    if (!m_is_time_count) {
        return;
    }
    // Takes off the frame ratio, not 1: at 30 frames per second it is 2, and 18000 are gone after
    // 9000 calls, still 300 seconds.
    m_time_count -= clAppSystem::CurrentFramePer();
    if (m_time_count <= 0.0f) {
        m_time_count = 0.0f;
        m_disp_time = 0.0f;
        m_result = RESULT_COUNTDOWN;
    } else {
        m_disp_time = m_time_count;
    }
}

void clSeqGhostMergeThread::CheckSkip() {
    if (!m_is_skip) {
        return;
    }
    clInputDevice const* const input = clInputDevice::getInstance();
    if (input != nullptr && input->getTrigger(VIEW_CHANGE_BUTTON, clInputDevice::DEVICE_ALL)) {
        m_result = RESULT_SKIPPED;
    }
}

void clSeqGhostMergeThread::CheckParty() {
    clNet const* const net = clNet::getInstance();
    if (!m_is_check_party || net == nullptr) {
        return;
    }
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == own || !m_party[static_cast<size_t>(pcb)]) {
            continue;
        }
        // The link comes before the join state, so a broken link is reported as lost and not as a
        // partner that left.
        if (!IsLinked(*net, pcb)) {
            m_result = RESULT_PARTNER_LOST;
            return;
        }
        if (!InRange(net->getMergeJoinState(pcb))) {
            m_result = RESULT_PARTNER_LEFT;
            return;
        }
    }
}

// The ranges of the two modes do not overlap and JOIN_IDLE (27) is in neither. For an attract
// member, a partner showing 27 or a boot state such as 35 has therefore left the merge.
bool clSeqGhostMergeThread::InRange(int const state) const {
    if (m_mode == MODE_BOOT) {
        return state >= 28 && state <= 39;
    }
    if (m_mode == MODE_ATTRACT) {
        return state >= 40 && state <= 51;
    }
    return state == JOIN_IDLE;
}

void clSeqGhostMergeThread::SyncJoinState(int const state, bool const noTimeOut) {
    clNet* const net = clNet::getInstance();
    if (net == nullptr) {
        return;
    }
    // Published before the wait: if members waited first, each would wait for the others for ever.
    net->setMergeJoinState(state);
    float timeOut = TIME_OUT_FRAMES;
    int const own = OwnPcb();
    // In the transfer a partner may send for far longer than the time-out while the others wait
    // for it: only a partner whose counts stand still for the whole time-out is stalled.
    uint64_t progress = PartnerProgress(*net);
    for (;;) {
        // A result set before the call ends it here, with the state published but no wait.
        if (m_result != RESULT_NONE) {
            return;
        }
        if (m_step == STEP_TRANSFER) {
            uint64_t const now = PartnerProgress(*net);
            // Any change gives the partners the full 3600 frames again; outside the transfer the
            // time-out runs straight down.
            if (now != progress) {
                progress = now;
                timeOut = TIME_OUT_FRAMES;
            }
        }
        if (!noTimeOut) {
            timeOut -= clAppSystem::CurrentFramePer();
            if (timeOut <= 0.0f) {
                m_result = RESULT_TIME_OUT;
                return;
            }
        }
        // Stays true when the party has no other member, so the wait then ends at once.
        bool all = true;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (pcb != own && m_party[static_cast<size_t>(pcb)] && !net->isMergeJoinState(pcb, state)) {
                all = false;
            }
        }
        if (all) {
            break;
        }
        if (!CheckFrame()) {
            return;
        }
        Yield();
    }
    // Keeps the state published for 60 more frames, so a partner that polls later can still see it
    // before the next one replaces it.
    JoinStateSyncWaitTime();
}

// Only good for comparing with an earlier digest: a difference means that some partner's count
// moved. The own cabinet is left out, as its own progress must not hide a stalled partner.
uint64_t clSeqGhostMergeThread::PartnerProgress(clNet const& net) const {
    // FNV-1a over the partners' published send counts and display counts.
    uint64_t digest = 14695981039346656037ull;
    auto const add = [&digest](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            // The shift binds before the mask, so each pass takes in one byte of the value, lowest
            // first.
            digest = (digest ^ (static_cast<uint32_t>(value) >> shift & 0xffu)) * 1099511628211ull;
        }
    };
    int const own = OwnPcb();
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (pcb == own || !m_party[static_cast<size_t>(pcb)]) {
            continue;
        }
        add(net.getMergeTargetSendCount(pcb));
        for (int32_t const count : net.GetMergeDispTargetCounts(pcb).counts) {
            add(count);
        }
    }
    return digest;
}

void clSeqGhostMergeThread::JoinStateSyncWaitTime() {
    WaitFrames(SETTLE_FRAMES);
}

// Runs no CheckFrame: the countdown and the party check stand still meanwhile. At a ratio of 1, 60
// frames are 60 yields; 0 or less returns without yielding.
void clSeqGhostMergeThread::WaitFrames(float frames) {
    while (frames > 0.0f) {
        frames -= clAppSystem::CurrentFramePer();
        Yield();
    }
}

// The newer of the two lists' dates, or a default date without a store. InitMerge publishes it as
// the time of the last store change.
clDateTime clSeqGhostMergeThread::GetLastDate() const {
    clGhostManager const* const store = clGhostManager::getInstance();
    if (store == nullptr) {
        return clDateTime();
    }
    clDateTime const pin = store->getPinDataListDate();
    clDateTime const npl = store->getNonPinDataListDate();
    return npl > pin ? npl : pin;
}

int clSeqGhostMergeThread::OwnPcb() const {
    clNet const* const net = clNet::getInstance();
    // -1 equals no cabinet index, so without a link no cabinet is taken for the own one.
    return net != nullptr ? net->getPcbId() : -1;
}

// The own cabinet counts as a member, so a party with one partner gives 2.
int clSeqGhostMergeThread::PartyCount() const {
    return static_cast<int>(std::count(m_party.begin(), m_party.end(), true));
}

void clSeqGhostMergeThread::SetBootFlag(bool const on) {
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_watch_block = on;
    }
}

// Sets the flag m_merging; the m_merge_busy that Yield publishes is a separate count in the same
// object.
void clSeqGhostMergeThread::SetMergeBusy(bool const on) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_merging = on;
    }
}

// Withdraws only the join state; EndMerge also resets the transfer counts. Partners in the middle
// of a merge see this cabinet leave.
void clSeqGhostMergeThread::PublishIdle() {
    if (clNet* const net = clNet::getInstance()) {
        net->setMergeJoinState(JOIN_IDLE);
    }
}

// sm_clock is static, so a replacement holds for every instance. It must not run backwards, or
// TimerYield would not yield until it had caught up.
double clSeqGhostMergeThread::Clock() const {
    return sm_clock != nullptr ? sm_clock() : clApplication::Now();
}
