#pragma once

// Puts an emulated wheel board on the master side of a pseudo-terminal: the game opens the slave
// side (its path is `slavePath()`, handed over through GAME_SERIAL_PORT1) as the wheel board's
// line. Bytes are exchanged either by explicit `service` calls (tests that step the ticks
// themselves) or by a thread of its own (`start`). The board's drive power is switched on the board
// itself (`board().setPower`, e.g. by the I/O board's output listener) or read from a power source
// before each exchange.

#include "clPseudoTerminal.h"
#include "clServiceThread.h"
#include "clWheelBoard.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class clWheelBoardPty {
public:
    clWheelBoardPty();
    ~clWheelBoardPty();
    clWheelBoardPty(clWheelBoardPty const&) = delete;
    clWheelBoardPty& operator=(clWheelBoardPty const&) = delete;

    bool isOpen() const { return m_pty.isOpen(); }
    std::string const& slavePath() const { return m_pty.slavePath(); }
    clWheelBoard& board() { return m_board; }

    // Where the drive power comes from; without one the board keeps the power set on it. It is
    // read at each exchange only, so a line on its own thread misses a drop that ends before its
    // thread runs again (a loaded machine): such a line takes its power from whoever switches it.
    void setPowerSource(std::function<bool()> source);
    // Answers (not the power and error reports) go out this long after their command.
    void setAnswerDelay(int ms) { m_answer_delay_ms = ms; }

    // Takes the power, waits up to `timeoutMs` for the host's bytes, answers them and writes every
    // report and answer that is due; returns once they can be read on the game's side. The number
    // of bytes written.
    int service(int timeoutMs);

    void start();
    void stop();

private:
    struct stDue {
        std::chrono::steady_clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    void Write(std::vector<std::uint8_t> const& bytes);

    clWheelBoard m_board;
    clPseudoTerminal m_pty;
    std::mutex m_source_mutex;
    std::function<bool()> m_power_source;
    std::atomic<int> m_answer_delay_ms{0};
    std::deque<stDue> m_due;  // service's own (one caller at a time)
    clServiceThread m_service;  // last: stopped before what it services goes
};
