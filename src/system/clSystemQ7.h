#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Board support: the connection to the cabinet's I/O board over the JVS library. It opens and
// enumerates the board at start-up and, once per board tick, reads the board's answer, services
// the service switch, runs the wheel driver, steps the ten-key row scan, copies the library's data
// into the public I/O block and sends the next request.
//
// Start-up runs on the main thread before the board-thread callback is registered; afterwards the
// tick runs on the board thread. The flags and the ten-key words are read from other threads
// without a lock.
class clSystemQ7 {
public:
    enum emReportID {
        REPORT_MASTER,
        REPORT_NODE_VERSION,
        REPORT_NODE_FUNCTION,
        REPORT_NODE_POLLED,
        REPORT_NODE_ID,
        REPORT_MONITOR_MASTER,
        REPORT_MONITOR_MASTER_ID,
        REPORT_MONITOR_NODE,
        REPORT_MONITOR_NODE_ID,
        REPORT_MONITOR_NODE_FUNCTION,
        REPORT_COUNT
    };

    // Calls of the connection sequence from a cold start to a connected board, and of the long
    // reset that follows an answer still missing after its repeats.
    static constexpr int CONNECTION_SEQUENCE_CALLS = 114;
    static constexpr int CONNECTION_LONG_RESET_CALLS = 360;
    // Start-up's budget of connection calls (about ten seconds): the sequence, one long reset and
    // the whole sequence again, so that a board whose first answers are lost at power-on is found.
    static constexpr int CONNECTION_ATTEMPTS = 2 * CONNECTION_SEQUENCE_CALLS + CONNECTION_LONG_RESET_CALLS;
    static constexpr int FAILED_SENDS_LIMIT = 600;
    // A run of missing answers this long (a second of ticks) is logged, and so is its end.
    static constexpr int MISSING_ANSWERS_REPORTED = 60;
    static constexpr char const MASTER_ID[] = "orvex ltd.;Q7;Ver0.50;JPN";

    static bool init(bool jamma, bool keep);
    static bool initSystemQ7(bool keep);
    static int execFirstStep();
    static bool execSystemQ7Step1() { return true; }
    static bool execSystemQ7Step2(bool);
    static bool execSystemQ7();
    // The tick for the wheel driver's own blocking waits; nothing while the board is in error.
    static bool exec();
    static bool final();
    static bool finalSystemQ7();

    static bool isError() { return sm_jvs_error; }
    // Raises or clears the board error by hand (tests and the error screens' checks). An error
    // raised by hand is not one of a lost link: no answer clears it.
    static void setError(bool error) {
        sm_jvs_error = error;
        sm_link_lost = false;
    }
    static int getTenKeySW(int row);
    // A copy of the report text; safe from any thread while a re-initialisation rewrites them.
    static std::string getPCBReport(emReportID id);
    // Counts the links whose first answer reached the public block: it moves once per start-up or
    // re-initialisation, when the board's own counters (possibly restarted from zero) show there.
    static std::uint32_t getLinkCount() { return sm_link_count; }
    static void lock() {}
    static void unlock() {}

    static inline std::atomic<bool> sm_jamma_flag{false};
    static inline std::atomic<bool> sm_init_flag{false};

    // Wait before each connection attempt: one board period, in ns.
    static constexpr long CONNECTION_WAIT_NS = 16666666;

private:
    static void Tick();
    static void GatherReports();
    // The "[JVS]" log lines of the link: a run of missing answers, a reconnection begun or done.
    static void NoteAnswer(int result);
    static void NoteReconnection(bool wasReconnecting);

    static inline std::atomic<bool> sm_jvs_error{false};
    // The error was raised because the link was lost (not at start-up nor by hand): the exchange
    // goes on rebuilding the link, and a good answer clears the error. Board thread.
    static inline std::atomic<bool> sm_link_lost{false};
    // Consecutive ticks whose answer was missing or bad, reconnection ticks left out. Board thread.
    static inline int sm_missing_answers = 0;
    static inline int sm_error_count = 0;
    static inline int sm_tenkey_counter = 0;
    static inline std::atomic<std::uint16_t> sm_tenkey_sw[3] = {};
    // Written by start-up (main thread) and re-initialisation (board thread), read by any thread.
    static inline std::mutex sm_report_mutex;
    static inline std::array<std::string, REPORT_COUNT> sm_pcb_report;
    // Board thread: the link was (re)started and its first good answer has not been copied yet.
    static inline bool sm_awaiting_answer = false;
    static inline std::atomic<std::uint32_t> sm_link_count{0};
};
