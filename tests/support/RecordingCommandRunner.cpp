/*
 * Swaps in a command runner that logs command texts under a mutex and answers with a preset
 * status, then puts the earlier one back.
 */
#include "support/RecordingCommandRunner.h"

int RecordingCommandRunner::Run(std::string const& command) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_commands.push_back(command);
    return m_status;
}

std::vector<std::string> RecordingCommandRunner::commands() const {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_commands;
}

ScopedCommandRecorder::ScopedCommandRecorder(int status) {
    auto recorder = std::make_unique<RecordingCommandRunner>(status);
    // Taken before the move empties recorder; commands() reads through this pointer.
    m_recorder = recorder.get();
    m_previous = clCommandRunner::Install(std::move(recorder));
}

ScopedCommandRecorder::~ScopedCommandRecorder() {
    clCommandRunner::Install(std::move(m_previous));
}
