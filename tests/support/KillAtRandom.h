#pragma once

#include <functional>
#include <random>
#include <vector>

// The harness of the kill tests of the save files: a child process works without end and reports a
// number through a pipe each time it has finished something (its first report saying it has
// started); the parent waits for a random one to maxWanted reports, lets a random 0 to
// maxMicroseconds more pass, so that the child is somewhere inside its next piece of work, and
// kills it with SIGKILL.
struct stKilledRun {
    bool killed = false;       // SIGKILL ended the child (not an exit of its own)
    int status = 0;            // the child's wait status
    std::vector<int> reports;  // every number the child reported, in order
};

using tReport = std::function<void(int)>;

// work runs in the child; it calls report with each number to pass on. A child whose work returns
// exits with status 0, one whose report cannot be written with status 1.
stKilledRun RunAndKillAtRandom(std::mt19937& random, std::function<void(tReport const&)> const& work,
                               int maxWanted = 3, int maxMicroseconds = 2000);
