#pragma once

#include "common/clDateTime.h"
#include "game/ghost/clGhostId.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clProtocolTarget.h"
#include "seq/merge/clMergeJudge.h"
#include "system/clFiber.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class clNet;

// The fiber that makes the player stores of linked cabinets hold the same players. It runs as a
// boot merge (one merge while the cabinet boots, drawn on the boot's merge screen) or as an
// attract merge (merge after merge between the attract pages, drawn nowhere, ended by the attract
// loop). The cabinets keep in step through the merge join state each of them publishes on the
// link: at fixed points every member publishes a value and waits until all partners show it.
//
// Every wait counts frames at 60 per second (the frame ratio is taken off once per yield), so it
// lasts the same time at any frame rate. Fiber thread of its slot, one turn at a time: no locks.
class clSeqGhostMergeThread : public clFiber {
public:
    static constexpr int PCB_COUNT = 4;
    enum emMode : int { MODE_NONE = 0, MODE_BOOT = 1, MODE_ATTRACT = 2 };
    enum emStep : int {
        STEP_IDLE = 0,
        STEP_DECIDE_PARTY = 1,
        STEP_PRE_DATA = 2,
        STEP_CHECK_ADD_NEW = 3,
        STEP_BASE_PCB = 4,
        STEP_CLEAR_GHOST = 5,
        STEP_LINK_GROUP = 6,
        STEP_TARGET_LIST = 7,
        STEP_JUDGE = 8,
        STEP_TRANSFER = 9,
        STEP_WAIT_STACK = 10,
        STEP_AFT_DATA = 11,
    };
    enum emResult : int {
        RESULT_NONE = 0,
        RESULT_COUNTDOWN = 1,
        RESULT_SKIPPED = 2,
        RESULT_PARTNER_LOST = 3,
        RESULT_PARTNER_LEFT = 4,
        RESULT_TIME_OUT = 5,
        RESULT_NO_PARTY = 7,
        RESULT_NO_PLAYERS = 8,
        RESULT_NO_CHANGE = 9,
        RESULT_NOTHING_TO_DO = 10,
        RESULT_ATTRACT_DONE = 11,
    };
    // Merge join states; the attract merge publishes the second value of each pair.
    static constexpr int JOIN_IDLE = 27;
    static constexpr int JOIN_BOOT_PARTY = 29;
    static constexpr int JOIN_BOOT_DECIDED = 30;
    static constexpr int JOIN_BOOT_PRE_DATA = 31;
    static constexpr int JOIN_BOOT_GROUP_CLEARED = 33;
    static constexpr int JOIN_BOOT_LISTS = 34;
    static constexpr int JOIN_BOOT_TRANSFER = 35;
    static constexpr int JOIN_BOOT_SENT = 36;
    static constexpr int JOIN_BOOT_WRITTEN = 37;
    static constexpr int JOIN_BOOT_AFT_DATA = 38;
    static constexpr int JOIN_ATTRACT_PARTY = 41;
    static constexpr int JOIN_ATTRACT_DECIDED = 42;
    static constexpr int JOIN_ATTRACT_PRE_DATA = 43;
    static constexpr int JOIN_ATTRACT_LISTS = 46;
    static constexpr int JOIN_ATTRACT_TRANSFER = 47;
    static constexpr int JOIN_ATTRACT_SENT = 48;
    static constexpr int JOIN_ATTRACT_WRITTEN = 49;
    static constexpr int JOIN_ATTRACT_AFT_DATA = 50;
    // The game object's join state of the maker-logo attract page.
    static constexpr int SCENE_MAKER_LOGO = 2;

    static constexpr float COUNTDOWN_FRAMES = 18000.0f;  // the whole boot merge
    static constexpr float TIME_OUT_FRAMES = 3600.0f;    // a join-state, pre-data or after-data wait
    static constexpr float SETTLE_FRAMES = 60.0f;
    static constexpr float PARTY_POLLS = 60.0f;          // lowered before each poll: 59 polls
    static constexpr double ATTRACT_SLICE = 1.0 / 120.0; // seconds of work between two yields
    static constexpr double BOOT_SLICE = 0.015;
    static constexpr float SEND_GAP_FRAMES = 10.0f;  // after the link finished a record
    // Received packages a partner may still have to write before the sender waits: half the
    // game object's 60 slots, so that what is on its way meanwhile still finds a free one.
    static constexpr int RECEIVE_BACKLOG_LIMIT = 30;
    static constexpr int SEARCH_STEPS = 100;          // store records compared per lookup slice
    static constexpr int TRANSFER_TAIL_YIELDS = 179;  // after the last record left
    static constexpr int VIEW_CHANGE_BUTTON = 0x200000;
    static constexpr int FONT = 6;
    static constexpr char const* SETTING_FILE = "merge_setting.csv";
    static constexpr char const* SETTING_KEY = "LINK_GROUP_ID";

    // Boot screen rows per cabinet: link state (row A) and target-list state (row B).
    enum emPartyDisp : int { DISP_BLANK = 0, DISP_CHECKING = 1, DISP_MEMBER = 2, DISP_NOT_MEMBER = 3 };
    enum emMessage : int { MESSAGE_NONE = 0, MESSAGE_SKIP = 1, MESSAGE_POWER = 2 };

    clSeqGhostMergeThread();
    ~clSeqGhostMergeThread() override;

    // Prepares a merge for the mode already set: InitBoot for mode 1, InitAttract for mode 2.
    void Init();
    void InitBoot();
    void InitAttract();
    // Clears the merge's state and publishes the own pre-data, target list and idle join state.
    void InitMerge();
    // Publishes the idle join state, clears the merge-busy flag and marks the fiber finished.
    void End();
    void Run(void* argument);
    // The boot merge screen, in every mode but the attract merge, while started and not finished.
    void Draw() override;

    // Step 2: every member learns whether the others store players and when they last changed;
    // ends the merge with 8 (nobody stores a player) or 9 (attract: nothing changed since the last
    // completed merge).
    void SyncPreData();
    // Step 7: every member sends its target list to every other member.
    void SyncTargetList();
    // Step 8: the transfer plan from all lists (the same on every member); 10 when nothing is to
    // send and no duplicate to drop.
    void JudgeMergeTarget();
    // Step 9: the dropped duplicates leave the store with their files; then the members send
    // their plan entries in turns, cabinet by cabinet, one record at a time and at least 10 frames
    // after the link finished the previous one.
    void MergeTarget();
    // Step 10: until the game object has written and registered every received player; 5 after
    // 3600 frames in which none got written or registered, so a package that never completes
    // cannot hold the merge.
    void WaitStack();
    // Step 11: every member's newest store change after the merge, which the next attract merge
    // compares with its pre-data.
    void SyncAftData();

    // The link group's steps: callable, entered by no step machine.
    void CheckAddNew();
    void DecideBasePcbId();
    void ClearGhostData();
    void UpdateLinkGroupId();

    // The link group id kept in "merge_setting.csv". Load sets the link's own id from the file and,
    // when the file is missing, damaged in both copies, lacks the key or holds no 32-bit decimal
    // id, takes the cabinet's serial number and writes the file anew.
    static void LoadMergeSetting();
    static void SaveMergeSetting();
    // Deletes the file from both save trees and resets the link's pre-merge data; false when a
    // copy of the file stayed.
    static bool ClearMergeSetting();

    // The real-time clock of the time slices, seconds; tests replace it (null: the wall clock).
    using tClock = double (*)();
    static void SetClockFunction(tClock clock) { sm_clock = clock; }

    int m_mode = MODE_NONE;       // set by the creator before Init
    bool m_is_start = false;      // set by the creator; Run idles until then
    bool m_is_finish = false;     // End, the destructor and the end of a boot merge
    int m_step = STEP_IDLE;
    int m_result = RESULT_NONE;
    bool m_is_time_count = false;   // the boot merge's countdown runs
    bool m_is_skip = false;         // the view-change button may skip (no creator allows it)
    bool m_is_check_party = false;  // the party check runs, once the party is decided
    float m_time_count = 0.0f;      // frames left of the boot merge
    double m_yield_time = 0.0;      // clock of the last time-sliced yield, s
    bool m_is_first_attract = false;  // look for a partner already waiting before waiting oneself
    std::array<int, PCB_COUNT> m_party_disp{};  // emPartyDisp per cabinet
    int m_message = MESSAGE_NONE;
    float m_disp_time = 0.0f;       // countdown frames shown
    std::array<bool, PCB_COUNT> m_party{};  // takes part in this merge (the own cabinet included)
    float m_party_wait = 0.0f;      // boot party: polls left
    bool m_is_add_new = false;      // two cabinets storing players disagree on the link group
    std::array<bool, PCB_COUNT> m_is_aft_time{};
    std::array<clDateTime, PCB_COUNT> m_aft_time;
    std::array<int, PCB_COUNT> m_link_disp{};  // boot screen row A (preset by the creator)
    std::array<int, PCB_COUNT> m_list_disp{};  // boot screen row B
    int m_send_total = 0;
    int m_send_count = 0;
    int m_send_pin = 0;
    int m_send_npl = 0;
    int m_recv_pin = 0;
    int m_recv_npl = 0;
    int m_sent_pin = 0;
    int m_sent_npl = 0;
    int m_total_pin = 0;
    int m_total_npl = 0;
    float m_send_wait = 0.0f;
    stGhostPinPlayerData m_pin_data;
    stGhostNonPinPlayerData m_npl_data;
    stNetGhostMerge m_net_merge;
    // The plan of the last judgement: per player its sender, receivers and cut flag, in the order
    // the transfer walks it; and the PIN players that lose to a newer one with the same PIN.
    clMergeJudge::tTrans m_trans;
    clMergeJudge::tTrans::const_iterator m_trans_cursor;  // the next entry step 9 looks at
    std::vector<clGhostId> m_drop_ids;
    uint64_t m_plan_digest = 0;  // what every member of the merge must agree on

    // The texts of the screen, for its drawing and for the tests that read it.
    static std::string PartyText(int disp);
    static char const* MessageText(int message);
    // "%03d:%02d": whole seconds and hundredths of max(0, frames).
    static std::string TimeText(float frames);
    // The counts row of cabinet pcb during the transfer.
    std::string CountsText(int pcb) const;

protected:
    void RunBoot();
    // False when step 10 or its join-state wait failed: Run then yields once before the pause.
    bool RunAttractMerge();
    void RunAttract();
    void EndMerge();
    // Every yield publishes the transfer counts while step 9 runs.
    void Yield();
    // Yields when the clock has moved a whole slice since the last time-sliced yield.
    bool TimerYield();
    void ResetYieldTimer();
    // The per-frame checks in their order; false once m_result is not 0.
    bool CheckFrame();
    void CheckTimeOut();
    void CheckSkip();
    void CheckParty();
    // Publishes state and waits until every other member shows it, then settles 60 frames. With
    // the time-out, 3600 frames end the wait with 5; in the transfer they count from the last
    // change of a partner's published counts, so that a partner still sending is waited for.
    void SyncJoinState(int state, bool noTimeOut);
    // A digest of what the other members publish of their transfer progress: send count and
    // display counts.
    uint64_t PartnerProgress(clNet const& net) const;
    // The partners' progress with their backlogs of received packages and the own send count:
    // what the turns of the transfer watch for their time-out.
    uint64_t TransferProgress(clNet const& net) const;
    void JoinStateSyncWaitTime();
    void WaitFrames(float frames);
    void DecideParty();
    void DecideParty_Attract();
    // One poll of the boot party: true when every cabinet is settled or one has decided already.
    bool PollParty(clNet const& net);
    // Allowed and connected.
    static bool IsLinked(clNet const& net, int pcb);
    // Another linked cabinet waits at the attract party's first state.
    bool AnyPartnerWaiting(clNet const& net) const;
    // Publishes the attract party's first state and waits: true once a partner has decided, false
    // when the maker-logo page asks to look for a waiting partner again.
    bool WaitAtParty(clNet& net);
    clDateTime GetLastDate() const;
    int OwnPcb() const;
    bool InRange(int state) const;
    // The pre-data and after-data waits: every other member's data arrived (true), or the party
    // check failed or 3600 frames passed (false, m_result set).
    bool WaitPartyData(bool (clNet::*arrived)(int) const);
    // The pre-data or after-data to every other member of the party.
    void SendToPartners(clNet& net, bool (clNet::*send)(int));
    // Step 7's conditions for one member: the own list went out to it whole and its list arrived.
    bool ListSentTo(clNet const& net, int pcb) const;
    void ShowListWait(clNet const& net);
    uint32_t PartyMask() const;

    // Step 9's parts. Each false means the step ended with m_result set.
    bool DropDuplicates();
    bool SendTurns(clNet& net);
    // Whose turn it is: the first member in cabinet order with records left to send (-1: none).
    int TurnPcb(clNet const& net) const;
    // A partner publishes as many received packages still to be written as the limit.
    bool PartnerBacklogFull(clNet const& net) const;
    // The own plan's next entry to send, the cursor moved past it; end() when none is left.
    clMergeJudge::tTrans::const_iterator NextOwnEntry();
    // Looks the player up a slice at a time; false when it is no longer stored.
    bool FindPin(clGhostId const& id);
    bool FindNonPin(clGhostId const& id, int courseIndex);
    // Sends one player through the link's stepwise calls; false when the link refused it.
    bool SendPin(clNet& net, int destMask);
    bool SendNonPin(clNet& net, int courseIndex, int destMask);
    // Deletes the save files (both trees) on the save worker, polling once per frame.
    void RemoveFiles(std::vector<std::string> const& paths);
    int PartyCount() const;

    void DrawStateTitle(bool cyan);
    void DrawState(int pcb, bool cyan, float xOffset);
    void DrawMessage(bool cyan);
    void DrawTime(bool cyan);
    void DrawDecideParty() {}
    void DrawSyncTargetList() {}
    void DrawMergeTarget() {}

private:
    void ResetMerge();
    void SetBootFlag(bool on);
    void SetMergeBusy(bool on);
    void PublishIdle();
    double Clock() const;

    static inline tClock sm_clock = nullptr;
};
