/*
 * Turns a raw byte stream into wheel commands and produces the bytes to send back. Host bytes
 * gather in a pending buffer, so a command may arrive split over several calls; each whole one is
 * moved to the history and answered from the state at that moment. Answers go back to the caller
 * directly, while power changes, raised errors and raw bytes wait in a separate report queue until
 * they are collected. One mutex guards all of this state.
 */
#include "clWheelBoard.h"

#include <algorithm>

namespace {

// A command: 0xFF 0xFF, the centre (the high byte's top two bits clear) and zero bytes 5, 7, 9.
bool IsCommand(std::uint8_t const* b) {
    return b[0] == 0xFF && b[1] == 0xFF && (b[3] & 0xC0) == 0 && b[5] == 0 && b[7] == 0 && b[9] == 0;
}

void Append(std::vector<std::uint8_t>& to, std::string const& text) {
    to.insert(to.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> clWheelBoard::receive(std::uint8_t const* bytes, std::size_t count) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    std::vector<std::uint8_t> out;
    while (m_pending.size() >= COMMAND_SIZE) {
        // Drops a single byte and tries again, so the stream falls back into step after noise:
        // with one stray byte ahead of a command, the first check fails, the second one matches
        // and the discard count grows by 1.
        if (!IsCommand(m_pending.data())) {
            m_pending.erase(m_pending.begin());
            ++m_discarded;
            continue;
        }
        stWheelCommand command;
        command.bytes.assign(m_pending.begin(), m_pending.begin() + COMMAND_SIZE);
        // The low byte comes first: 0x34 then 0x02 gives 0x0234, which is 564.
        command.center = m_pending[2] | (m_pending[3] << 8);
        command.spring = m_pending[4];
        command.viscosity = m_pending[6];
        command.reflect = static_cast<std::int8_t>(m_pending[8]);
        m_pending.erase(m_pending.begin(), m_pending.begin() + COMMAND_SIZE);
        m_history.push_back(std::move(command));
        std::vector<std::uint8_t> const answer = Answer();
        out.insert(out.end(), answer.begin(), answer.end());
    }
    // Silence only drops the output: the commands above are still parsed, counted and kept in the
    // history.
    if (m_silent) {
        out.clear();
    }
    return out;
}

// Takes no lock, because receive calls it with m_mutex held and a std::mutex must not be locked
// twice by one thread. A sticky error outranks missing power, which outranks the position.
std::vector<std::uint8_t> clWheelBoard::Answer() {
    std::vector<std::uint8_t> answer;
    if (!m_sticky_error.empty()) {
        Append(answer, m_sticky_error);
    } else if (!m_power) {
        Append(answer, "C06");
    } else {
        // The resting position 511 is sent as 'H', 0x01, 0xFF.
        answer = {'H', static_cast<std::uint8_t>(m_position >> 8), static_cast<std::uint8_t>(m_position & 0xFF)};
    }
    return answer;
}

void clWheelBoard::setPower(bool on) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    // Setting the same state again queues nothing, so a caller may repeat the power state before
    // every exchange.
    if (on != m_power) {
        m_power = on;
        Append(m_reports, on ? "C01" : "C06");
    }
}

std::vector<std::uint8_t> clWheelBoard::takeReports() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    std::vector<std::uint8_t> reports;
    // The swap empties the queue even while silent, so reports collected then are lost rather than
    // delivered later.
    reports.swap(m_reports);
    if (m_silent) {
        reports.clear();
    }
    return reports;
}

void clWheelBoard::setPosition(int position) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_position = std::clamp(position, 0, 1023);
}

void clWheelBoard::raiseError(std::string const& code, bool sticky) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    Append(m_reports, code);
    if (sticky) {
        m_sticky_error = code;
    }
}

void clWheelBoard::clearError() {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_sticky_error.clear();
}

void clWheelBoard::putRaw(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_reports.insert(m_reports.end(), bytes.begin(), bytes.end());
}

void clWheelBoard::setSilent(bool silent) {
    std::lock_guard<std::mutex> const guard(m_mutex);
    m_silent = silent;
}

bool clWheelBoard::powered() const {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_power;
}

int clWheelBoard::commands() const {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return static_cast<int>(m_history.size());
}

stWheelCommand clWheelBoard::lastCommand() const {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_history.empty() ? stWheelCommand() : m_history.back();
}

std::vector<stWheelCommand> clWheelBoard::history() const {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_history;
}

int clWheelBoard::discardedBytes() const {
    std::lock_guard<std::mutex> const guard(m_mutex);
    return m_discarded;
}
