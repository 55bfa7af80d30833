/*
 * Reads fixed-size requests from a named pipe and applies them as Linux scheduling changes.
 * AlthmandMakePipe has to provide the pipe before AlthmandServe opens it; the serving loop
 * collects bytes, decodes them and passes each valid request to the given applier. AlthmandApply
 * turns one request into a policy and priority change or a CPU affinity change.
 */
#include "AlthmandServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// An existing path counts as success only if it is already a FIFO; anything else there is left
// untouched and reported as false.
bool AlthmandMakePipe(std::string const& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return S_ISFIFO(info.st_mode);
    }
    if (mkfifo(path.c_str(), 0666) != 0) {
        return false;
    }
    // mkfifo reduces its mode by the process umask, so the mode is set again explicitly.
    chmod(path.c_str(), 0666);  // clients of any user may write
    return true;
}

// Blocks its caller until stop is set and returns false only if the pipe cannot be opened. The 100
// ms poll timeout bounds how long an idle loop takes to notice stop.
bool AlthmandServe(std::string const& path, AlthmandApplier const& apply, std::atomic<bool> const& stop) {
    // Read and write, so that the pipe never reports an end when the last client closes it.
    int const fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "althmand: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    uint8_t bytes[ALTHMAN_REQUEST_SIZE];
    size_t filled = 0;
    while (!stop.load()) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0) {
            continue;
        }
        // A read may deliver only part of a request, so bytes accumulate until the buffer is full;
        // asking just for the remainder keeps the next request out of it.
        ssize_t const got = read(fd, bytes + filled, sizeof bytes - filled);
        if (got <= 0) {
            continue;
        }
        filled += static_cast<size_t>(got);
        if (filled < sizeof bytes) {
            continue;
        }
        filled = 0;
        stAlthmanRequest request;
        if (!althman_decode_request(bytes, request)) {
            std::fprintf(stderr, "althmand: request without its marker skipped\n");
            continue;
        }
        apply(request);
    }
    close(fd);
    return true;
}

bool AlthmandApply(stAlthmanRequest const& request) {
    switch (request.command) {
    case ALTHMAN_CMD_PROCESS_PRIORITY:
    case ALTHMAN_CMD_THREAD_PRIORITY: {
        int const policy = request.argument1;
        if (policy != SCHED_OTHER && policy != SCHED_FIFO && policy != SCHED_RR) {
            std::fprintf(stderr, "althmand: %s: unknown policy %d\n", request.name, policy);
            return false;
        }
        sched_param param{};
        param.sched_priority = request.argument2;
        // The range depends on the policy: on Linux SCHED_OTHER accepts only 0, while SCHED_FIFO
        // and SCHED_RR accept 1 to 99.
        if (param.sched_priority < sched_get_priority_min(policy) || param.sched_priority > sched_get_priority_max(policy)) {
            std::fprintf(stderr, "althmand: %s: priority %d outside the policy's range\n", request.name,
                         request.argument2);
            return false;
        }
        if (sched_setscheduler(request.target, policy, &param) != 0) {
            std::fprintf(stderr, "althmand: %s: thread %d: %s\n", request.name, request.target, std::strerror(errno));
            return false;
        }
        std::printf("althmand: %s: thread %d policy %d priority %d\n", request.name, request.target, policy,
                    request.argument2);
        return true;
    }
    case ALTHMAN_CMD_PROCESS_AFFINITY:
    case ALTHMAN_CMD_THREAD_AFFINITY: {
        cpu_set_t set;
        CPU_ZERO(&set);
        uint32_t const mask = static_cast<uint32_t>(request.argument1);
        // Bit n of the mask stands for CPU n, so a mask of 5 selects CPUs 0 and 2. CPUs above 31
        // cannot be addressed.
        for (int cpu = 0; cpu < 32; ++cpu) {
            if ((mask >> cpu) & 1u) {
                CPU_SET(cpu, &set);
            }
        }
        // An empty mask is refused before the system call is made.
        if (mask == 0 || sched_setaffinity(request.target, sizeof set, &set) != 0) {
            std::fprintf(stderr, "althmand: %s: affinity 0x%x of thread %d refused\n", request.name, mask,
                         request.target);
            return false;
        }
        return true;
    }
    default:
        std::fprintf(stderr, "althmand: %s: unknown command %d\n", request.name, request.command);
        return false;
    }
}
