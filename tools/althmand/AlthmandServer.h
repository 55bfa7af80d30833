#pragma once

#include "althman/althman.h"

#include <atomic>
#include <functional>
#include <string>

// The thread-priority daemon's core: reads the clients' 36-byte requests from a named pipe and
// hands each to an applier. Requests with a wrong marker are skipped with a log line.
using AlthmandApplier = std::function<bool(stAlthmanRequest const&)>;

// Makes the pipe (mode 0666) when it does not exist yet; false when the path holds something else.
bool AlthmandMakePipe(std::string const& path);
// Serves the pipe until stop becomes true (checked every 100 ms). False when it cannot be opened.
bool AlthmandServe(std::string const& path, AlthmandApplier const& apply, std::atomic<bool> const& stop);
// Applies a request to this machine: scheduling policy and priority (commands 30 and 31) or CPU
// affinity (40 and 41) of the target thread. False, with a log line, when it is refused.
bool AlthmandApply(stAlthmanRequest const& request);
