#pragma once

#include "common/teSingleton.h"
#include "system/clStrDeviceLogger.h"
#include "system/clFiberManager.h"
#include "common/emSeqId.h"
#include "system/clPacedFrameCount.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class clDateTime;

// The running program: owns the sixteen fiber slots and runs the frame loop. Every sequence run
// ends in Exec, which repeats frames until that sequence's fiber dies and returns the
// next-sequence id on which the game flow branches. One frame paces the time, watches coins,
// device errors and the test switch, gives every live fiber its turn, updates and draws the game
// state and the sequences, swaps buffers and services sound, the cabinet link and the PIN
// exchange.
class clApplication : public teSingleton<clApplication> {
public:
    clApplication();
    ~clApplication();
    clApplication(clApplication const&) = delete;
    clApplication& operator=(clApplication const&) = delete;

    // Runs frames until the fiber is no longer alive; returns the next-sequence id.
    emSeqId Exec(clFiber* fiber);
    void Update();
    void Draw();
    // Services coins, sound and the link during long loads, at most once per frame period.
    void SyncSystems();
    void SetUseSyncSystems(bool on) { m_use_sync_systems = on; }

    // Takes the play cost when type is 1 or 2, then ends with `id`.
    void SetCoin(emSeqId id, int type);
    void SetCoinFlag(bool on) { m_coin_flag = on; }
    bool GetCoinFlag() const { return m_coin_flag; }
    void SetNextSeqId(emSeqId id) { m_next_seq_id = id; }
    emSeqId GetNextSeqId() const { return m_next_seq_id; }
    void SetFade();
    // The game clock: the system time with the operator's clock setting applied.
    static clDateTime GetDate();
    // Abandons the current play and the link state.
    void CutNet();

    // Watchers called by the frame loop.
    void TitleLoopSeqMove(clFiber* fiber);
    void SeqMoveTestMode();
    int ShowError();
    void SetError(int code);
    // Developer keys, the steering-device counts and the performance figures, at a frame's end.
    void UpdateDebug(clFiber* fiber);
    void NetConnectionError(clFiber* fiber);
    int SecondNetErrorCheck();

    clFiberManager& GetFiberManager() { return m_fibers; }

    // Launchers: a sequence that runs now (drawn, run by Exec until it ends) and a sub-fiber that
    // its parent resumes later (built suspended). Both fail loudly when every slot is taken.
    template <typename T>
    emSeqId RunSequence(void* argument = nullptr);
    template <typename T>
    T* CreateSequence(void* argument = nullptr);

    // Wall-clock seconds, as the loop measures its frames.
    static double Now();

    clFiberManager m_fibers;
    emSeqId m_next_seq_id = SEQ_ID_NONE;
    bool m_test_mode = false;
    bool m_error_present = false;
    int32_t m_last_coin = 0;
    bool m_watch_block = true;   // boot flag: the test switch and device errors are not watched
    bool m_device_error = false; // the I/O board or the wheel reported an error
    bool m_no_battle = false;    // the rest of the credit is played single
    int32_t m_battle_partners = 0;  // battle partner count
    bool m_error_active = false;
    std::array<bool, 2> m_link_lost{};  // lost, drop mark
    int32_t m_battle_error_count = 0;
    int32_t m_link_max = 0;
    int32_t m_link_error_frames = 0;
    int32_t m_error_code = 0;
    int32_t m_error_frames = 0;
    bool m_pause = false;
    bool m_coin_flag = false;
    bool m_coin_inserted = false;
    bool m_coin_changed_in_sync = false;
    bool m_use_sync_systems = false;
    double m_last_sync_time = 0.0;
    int32_t m_attract_count = 0;
    int32_t m_test_entry_frames = 0;
    int32_t m_test_frames = 0;
    bool m_test_switch_latch = false;
    bool m_link_drop_seen = false;
    // Main thread. The battle network-error request: raised by the battle screens and the race link,
    // answered by the battle's abort, dropped by the play cycle when a play begins.
    bool m_force_link_error = false;
    bool m_battle_aborted = false;
    // The seconds clock of every wait on a partner cabinet: the link watcher's wait for a
    // recovery and the battle screens' waits for their partners (steady; tests may replace it).
    std::function<double()> m_link_clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    // A new count of a wait on a partner cabinet, on the link clock.
    clPacedFrameCount PartnerWaitCount() {
        return clPacedFrameCount([this] { return m_link_clock(); });
    }
    clStrDeviceLogger m_str_device_log{clDateTime()};

    // The record export of the developer keys goes to a USB stick when one is mounted there
    // (tests point it elsewhere), else into the save tree.
    static inline std::string sm_usb_export_directory = "/media/usbdisk/";
    static constexpr char const* LOCAL_EXPORT_DIRECTORY = "save0/tmp/";

private:
    static constexpr int ERROR_SHOW_FRAMES = 50;
    static constexpr int ERROR_FRAMES_MAX = 100;
    static constexpr int TEST_SWITCH_HOLD_FRAMES = 4;
    static constexpr int LINK_ERROR_FRAMES_MAX = 1000;
    static constexpr int PERMIT_MISSING_FRAMES = 80;

    bool IsPacing() const;
    bool IsServiceDue(double now, double frameSeconds) const;
    void Service(double now, clFiber* fiber, double frameSeconds);
    void GiveTurns();
    void DrawFrame(bool finishCall);
    void FadeOut();
    void FadeOutToBuffer();
    void StartPlay(clFiber* fiber, bool& started);
    void StartWithoutCharge(clFiber* fiber, bool& started);
    void GoToTitle(clFiber* fiber, bool& started);
    void CoinRules(clFiber* fiber, bool& started, int credit, int cost, bool start);
    void EnterTestMode(bool setTestMode);
    void AbortBattle();
    // 1 when this frame counts towards the link error's wait, else 0.
    int LinkErrorFramesCounted();
    void SyncFiles();
    void WatchClockReset();
    void BeginSteeringLog(clFiber* fiber);
    void EndSteeringLog();
    bool ExportRecords();

    int m_test_hold_count = 0;
    bool m_test_switch_flag = false;
    int m_error_frame_count = 0;
    int m_permit_missing_frames = 0;
    clPacedFrameCount m_link_error_count = PartnerWaitCount();  // the link watcher's wait for a recovery
};

template <typename T>
emSeqId clApplication::RunSequence(void* argument) {
    T* const sequence = m_fibers.Launch<T>(argument);
    if (sequence == nullptr) {
        throw std::runtime_error("no free fiber slot for a new sequence");
    }
    m_fibers.SetDraw(sequence);
    return Exec(sequence);
}

template <typename T>
T* clApplication::CreateSequence(void* argument) {
    T* const sequence = m_fibers.Launch<T>(argument);
    if (sequence == nullptr) {
        throw std::runtime_error("no free fiber slot for a new sequence");
    }
    sequence->Suspend();
    return sequence;
}
