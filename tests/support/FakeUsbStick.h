#pragma once

#include "common/clCommandRunner.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// A USB stick for the export's commands: a command runner that records every command, attaches a
// small tmpfs at the mount point on the mount command and detaches it on the unmount, keeping a
// copy of what the stick held at that moment. A "sudo rm -f" command removes the files its pattern
// names, as the shell would. It mounts for real, so it is only ever installed
// inside a mount namespace of the test's own (RunInOwnMountNamespace); the machine's mounts are
// never touched.
class FakeUsbStickRunner : public clCommandRunner {
public:
    enum emMount {
        ATTACH,        // the mount attaches the stick: status 0
        REFUSE,        // the mount fails: status 1
        NO_SHELL,      // the mount could not be run at all: status -1
        PLAIN,         // status 0, but nothing is attached (the mount point stays a plain directory)
        STUCK,         // attaches, but the unmount leaves it attached
    };

    // size is the tmpfs's size= option: a small one fills during the export.
    FakeUsbStickRunner(emMount mode, std::string snapshot, std::string size = "8m");

    // A file the stick holds when it is attached (the operator's own), relative to its top.
    void Seed(std::string const& name, std::string const& content);

    int Run(std::string const& command) override;
    std::vector<std::string> commands() const { return m_commands; }

private:
    emMount m_mode;
    std::string m_snapshot;
    std::string m_size;
    std::vector<std::pair<std::string, std::string>> m_seed;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_attached;
};

// Runs body in a forked child that has a mount namespace of its own (mounts made there vanish with
// it); the child's exit code is body's result. Returns NOT_POSSIBLE when no namespace can be made
// (not root), -1 when the child died.
constexpr int NOT_POSSIBLE = 77;
int RunInOwnMountNamespace(std::function<int()> const& body);
