/*
 * Sends file descriptors 1 and 2 into one temporary file, and on stopping restores them, replays
 * the text and keeps the lines that hold a failure word. Redirecting descriptors rather than
 * streams also catches output that bypasses stdio.
 */
#include "support/ReadFailureWatch.h"

#include <unistd.h>

#include <array>
#include <sstream>

namespace {

// What the loaders print when a file is missing or unreadable ("cannot read ./data/draw/0000.vert",
// "...: file cannot be read") and what a refused load or race prints.
constexpr std::array<char const*, 3> FAILURE_WORDS = {"cannot read", "cannot be read", "refused"};

}  // namespace

clReadFailureWatch::clReadFailureWatch() {
    // Text buffered earlier must leave first, or it would land in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    m_capture = std::tmpfile();
    // Without a temporary file nothing is redirected, and Failures() returns an empty list.
    if (m_capture == nullptr) return;
    m_saved_out = ::dup(STDOUT_FILENO);
    m_saved_err = ::dup(STDERR_FILENO);
    ::dup2(::fileno(m_capture), STDOUT_FILENO);
    ::dup2(::fileno(m_capture), STDERR_FILENO);
}

clReadFailureWatch::~clReadFailureWatch() { Stop(); }

void clReadFailureWatch::Stop() {
    if (m_capture == nullptr) return;
    // Flushed while still redirected; otherwise pending text would miss the scan.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_saved_out, STDOUT_FILENO);
    ::dup2(m_saved_err, STDERR_FILENO);
    ::close(m_saved_out);
    ::close(m_saved_err);
    std::string text;
    std::rewind(m_capture);
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), m_capture)) > 0;) text.append(buffer.data(), got);
    std::fclose(m_capture);
    // Marks the watch as ended, so the destructor's Stop() does nothing after Failures().
    m_capture = nullptr;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (char const* const word : FAILURE_WORDS) {
            if (line.find(word) != std::string::npos) {
                m_failures.push_back(line);
                // A line with two of the words is listed once.
                break;
            }
        }
    }
}

std::vector<std::string> clReadFailureWatch::Failures() {
    Stop();
    return m_failures;
}
