#pragma once

#include <memory>
#include <string>

// Every shell command of the game (hardware and system clock, network addresses, the USB stick,
// the page-cache drop, scripts under data/) goes through the one process-wide runner.
//
// Only a machine that declares itself a cabinet, with GAME_CABINET=1 in the environment, runs
// them; anywhere else the runner prints the command and runs nothing, so that a developer's PC or
// a test machine never has its clock, network or mounts changed. Tests install a runner of their
// own and assert the exact command texts.
class clCommandRunner {
public:
    virtual ~clCommandRunner() = default;

    // Runs one command line; returns its exit status as system() reports it.
    virtual int Run(std::string const& command) = 0;

    // Runs a command through the current runner.
    static int Execute(std::string const& command);

    // Installs a runner (null restores the default) and returns the one it replaces.
    static std::unique_ptr<clCommandRunner> Install(std::unique_ptr<clCommandRunner> runner);

    // True when GAME_CABINET=1 is set.
    static bool IsCabinet();
};

// The default runner: system() on a cabinet, a "[CMD]" log line elsewhere.
class clShellCommandRunner : public clCommandRunner {
public:
    int Run(std::string const& command) override;
};
