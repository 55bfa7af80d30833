#pragma once

// Puts an emulated I/O board on the master side of a pseudo-terminal: the game opens the slave
// side (its path is `slavePath()`, handed over through GAME_JVS_DEVICE) as if it were the
// cabinet's serial line. Requests are answered either by explicit `service` calls (tests that
// step the exchange themselves) or by a thread of its own (`start`).

#include "clPseudoTerminal.h"
#include "clServiceThread.h"
#include "clJvsBoard.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

class clJvsBoardPty {
public:
    explicit clJvsBoardPty(stJvsBoardConfig config = stJvsBoardConfig());
    ~clJvsBoardPty();
    clJvsBoardPty(clJvsBoardPty const&) = delete;
    clJvsBoardPty& operator=(clJvsBoardPty const&) = delete;

    bool isOpen() const { return m_pty.isOpen(); }
    std::string const& slavePath() const { return m_pty.slavePath(); }
    clJvsBoard& board() { return m_board; }

    // Waits up to `timeoutMs` for a request, answers everything that arrived (late answers once
    // they are due, within the time-out); the number of answer bytes written.
    int service(int timeoutMs);
    // Answers split into two writes this far apart, as a slow line would deliver them.
    void setSplitAnswers(int gapMs) { m_split_gap_ms = gapMs; }
    // Answers go out this long after their request (a board that answers late; 0 on time).
    void setAnswerDelay(int ms) { m_answer_delay_ms = ms; }

    void start();
    void stop();

private:
    struct stDue {
        std::chrono::steady_clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    // Writes the answers that are due; the number of bytes written.
    int WriteDue();
    void Write(std::vector<std::uint8_t> const& bytes);

    clJvsBoard m_board;
    clPseudoTerminal m_pty;
    std::atomic<int> m_split_gap_ms{0};
    std::atomic<int> m_answer_delay_ms{0};
    std::deque<stDue> m_due;  // service's own (one caller at a time)
    clServiceThread m_service;  // last: stopped before what it services goes
};
