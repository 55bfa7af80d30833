/*
 * Sends commands through one replaceable runner guarded by a mutex. The default runner is created
 * on the first Execute that finds none, including the first one after Install(nullptr).
 */
#include "common/clCommandRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_runnerMutex;
std::unique_ptr<clCommandRunner> g_runner;

}  // namespace

int clCommandRunner::Execute(std::string const& command) {
    // Held while the command runs, so commands run one at a time. A runner must not call Execute
    // or Install from its Run, because the mutex is not recursive.
    std::lock_guard<std::mutex> const lock(g_runnerMutex);
    if (!g_runner) {
        g_runner = std::make_unique<clShellCommandRunner>();
    }
    return g_runner->Run(command);
}

std::unique_ptr<clCommandRunner> clCommandRunner::Install(std::unique_ptr<clCommandRunner> runner) {
    std::lock_guard<std::mutex> const lock(g_runnerMutex);
    std::unique_ptr<clCommandRunner> previous = std::move(g_runner);
    g_runner = std::move(runner);
    return previous;
}

bool clCommandRunner::IsCabinet() {
    char const* const value = std::getenv("GAME_CABINET");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

int clShellCommandRunner::Run(std::string const& command) {
    if (!IsCabinet()) {
        // One log line per command, read as the shell would: a line break between commands is
        // shown as "; ", the breaks that end the text not at all.
        std::string shown = command;
        while (!shown.empty() && shown.back() == '\n') {
            shown.pop_back();
        }
        // The search resumes at the replacement, which holds no line break, so it ends: "a\nb\n"
        // is shown as "a; b".
        for (std::string::size_type at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at)) {
            shown.replace(at, 1, "; ");
        }
        std::printf("[CMD] not a cabinet, skipped: %s\n", shown.c_str());
        return 0;
    }
    // Puts text buffered so far ahead of whatever the command prints.
    std::fflush(stdout);
    return std::system(command.c_str());
}
