/*
 * Carries bytes between the master side of a pseudo-terminal and the emulated board. Each pass of
 * service writes the late answers that have fallen due, then polls, reads and feeds the board,
 * whose answer goes out at once or into m_due. That queue has no lock, so service must not be
 * called by hand while the thread from start runs.
 */
#include "clJvsBoardPty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

clJvsBoardPty::clJvsBoardPty(stJvsBoardConfig config) : m_board(std::move(config)) {}

clJvsBoardPty::~clJvsBoardPty() {
    stop();
}

int clJvsBoardPty::service(int timeoutMs) {
    if (!m_pty.isOpen()) {
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto const msUntil = [](Clock::time_point at) {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count());
    };
    int const before = m_board.requests();
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int written = 0;
    for (;;) {
        written += WriteDue();
        int const left = std::max(msUntil(deadline), 0);
        // Once a request was handled, only take what is already waiting, or wait for a late
        // answer to fall due.
        int wait = m_board.requests() != before ? 0 : left;
        // Wake for the oldest late answer. msUntil cuts off fractions, hence the 1: with 4.6 ms to
        // go it gives 4, and poll waits 5 instead of waking early.
        if (!m_due.empty()) {
            wait = std::clamp(msUntil(m_due.front().at) + 1, 0, left);
        }
        pollfd ready{m_pty.master(), POLLIN, 0};
        if (poll(&ready, 1, wait) <= 0) {
            // A late answer may have fallen due during the wait, so go round again to write it.
            // Answers still queued at the deadline stay in m_due for the next call.
            if (!m_due.empty() && left > 0) {
                continue;
            }
            return written;
        }
        std::uint8_t buffer[512];
        ssize_t const got = read(m_pty.master(), buffer, sizeof buffer);
        if (got <= 0) {
            return written;
        }
        std::vector<std::uint8_t> answer = m_board.receive(buffer, static_cast<std::size_t>(got));
        if (answer.empty()) {
            continue;
        }
        int const delay = m_answer_delay_ms;
        if (delay > 0) {
            m_due.push_back({Clock::now() + std::chrono::milliseconds(delay), std::move(answer)});
        } else {
            Write(answer);
            written += static_cast<int>(answer.size());
        }
    }
}

int clJvsBoardPty::WriteDue() {
    int written = 0;
    auto const now = std::chrono::steady_clock::now();
    while (!m_due.empty() && m_due.front().at <= now) {
        Write(m_due.front().bytes);
        written += static_cast<int>(m_due.front().bytes.size());
        m_due.pop_front();
    }
    return written;
}

void clJvsBoardPty::Write(std::vector<std::uint8_t> const& bytes) {
    if (bytes.empty()) {
        return;
    }
    // The half rounds down: 7 bytes go out as 3, then 4 after the gap.
    std::size_t const first = m_split_gap_ms > 0 ? bytes.size() / 2 : bytes.size();
    std::size_t done = 0;
    auto put = [&](std::size_t until) {
        while (done < until) {
            ssize_t const n = write(m_pty.master(), bytes.data() + done, until - done);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) {
                    // No room, or a signal came: wait up to 10 ms, then go on from done, so that
                    // no byte is sent twice.
                    pollfd ready{m_pty.master(), POLLOUT, 0};
                    poll(&ready, 1, 10);
                    continue;
                }
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    };
    put(first);
    if (done < bytes.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_split_gap_ms));
        put(bytes.size());
    }
}

void clJvsBoardPty::start() {
    if (m_pty.isOpen()) {
        m_service.start([this] { service(20); });
    }
}

void clJvsBoardPty::stop() {
    m_service.stop();
}
