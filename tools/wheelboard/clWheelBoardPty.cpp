/*
 * Carries bytes between a pseudo-terminal and the emulated board. One service call sets the
 * board's power, writes the waiting reports, reads what the host sent, and queues each answer with
 * a due time before writing those that have come due. Power is taken first so that a change is
 * reported in the same call and already governs the answers to the bytes read after it.
 */
#include "clWheelBoardPty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

clWheelBoardPty::clWheelBoardPty() = default;

clWheelBoardPty::~clWheelBoardPty() {
    stop();
}

void clWheelBoardPty::setPowerSource(std::function<bool()> source) {
    std::lock_guard<std::mutex> const guard(m_source_mutex);
    m_power_source = std::move(source);
}

int clWheelBoardPty::service(int timeoutMs) {
    if (!m_pty.isOpen()) {
        return 0;
    }
    {
        // The source runs with this mutex held, so it must not call setPowerSource itself.
        std::lock_guard<std::mutex> const guard(m_source_mutex);
        if (m_power_source) {
            m_board.setPower(m_power_source());
        }
    }
    int written = 0;
    std::vector<std::uint8_t> const reports = m_board.takeReports();
    Write(reports);
    written += static_cast<int>(reports.size());

    // A late answer that falls due before the time-out ends the wait as well.
    int wait = timeoutMs;
    if (!m_due.empty()) {
        auto const untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(m_due.front().at -
                                                                                    std::chrono::steady_clock::now());
        // The cast cuts off fractions, so one millisecond is added: 3.7 ms left becomes 3, then 4,
        // and poll does not wake just before the answer is due. An overdue answer clamps to 0,
        // which means no waiting.
        wait = std::clamp(static_cast<int>(untilDue.count()) + 1, 0, timeoutMs);
    }
    pollfd ready{m_pty.master(), POLLIN, 0};
    if (poll(&ready, 1, wait) > 0) {
        std::uint8_t buffer[512];
        ssize_t got;
        while ((got = read(m_pty.master(), buffer, sizeof buffer)) > 0) {
            std::vector<std::uint8_t> answer = m_board.receive(buffer, static_cast<std::size_t>(got));
            if (!answer.empty()) {
                // Commands that arrive in one read share one due time, since the board returns
                // their answers joined together.
                auto const at = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_answer_delay_ms);
                m_due.push_back({at, std::move(answer)});
            }
        }
    }
    auto const now = std::chrono::steady_clock::now();
    // With a delay of 0 the answers queued above are already due here and leave in this same call.
    // Only the front is tested, so answers keep their order even if the delay was shortened in
    // between.
    while (!m_due.empty() && m_due.front().at <= now) {
        Write(m_due.front().bytes);
        written += static_cast<int>(m_due.front().bytes.size());
        m_due.pop_front();
    }
    if (written > 0 && m_pty.keptSlave() >= 0) {
        // Waits at most 100 ms for the bytes to become readable on the slave side, so that a
        // caller stepping the exchange by hand can read them right after the return.
        pollfd arrived{m_pty.keptSlave(), POLLIN, 0};
        poll(&arrived, 1, 100);
    }
    return written;
}

void clWheelBoardPty::Write(std::vector<std::uint8_t> const& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t const n = write(m_pty.master(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A full line or an interrupted call is retried after a wait of up to 10 ms; another
            // error abandons the rest of the bytes.
            if (errno == EAGAIN || errno == EINTR) {
                pollfd ready{m_pty.master(), POLLOUT, 0};
                poll(&ready, 1, 10);
                continue;
            }
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void clWheelBoardPty::start() {
    if (m_pty.isOpen()) {
        m_service.start([this] { service(5); });
    }
}

void clWheelBoardPty::stop() {
    m_service.stop();
}
