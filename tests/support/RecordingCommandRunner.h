#pragma once

#include "common/clCommandRunner.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A command runner that runs nothing and remembers every command text, with a fixed exit status.
class RecordingCommandRunner : public clCommandRunner {
public:
    explicit RecordingCommandRunner(int status = 0) : m_status(status) {}

    int Run(std::string const& command) override;
    std::vector<std::string> commands() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    int m_status;
};

// Installs a RecordingCommandRunner for the lifetime of the object and restores the previous
// runner afterwards.
class ScopedCommandRecorder {
public:
    explicit ScopedCommandRecorder(int status = 0);
    ~ScopedCommandRecorder();
    ScopedCommandRecorder(ScopedCommandRecorder const&) = delete;
    ScopedCommandRecorder& operator=(ScopedCommandRecorder const&) = delete;

    std::vector<std::string> commands() const { return m_recorder->commands(); }

private:
    RecordingCommandRunner* m_recorder;
    std::unique_ptr<clCommandRunner> m_previous;
};
