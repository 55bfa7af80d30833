/*
 * Builds fixed-size scheduling requests and writes them to the daemon's named pipe. The public
 * setters differ only in target, command and arguments and all end in one send routine, which
 * encodes the request, opens the pipe, writes once and closes it again. No connection is kept
 * between calls, so a daemon started later is reached by the next call. Success means that the
 * request was delivered to the pipe, not that the daemon acted on it.
 */
#include "althman/althman.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t MARKER = 0xFFFFFFFFu;

// Shared by all threads; the atomic exchange lets exactly one of them print the message, even when
// several fail at once.
std::atomic<bool> s_reportedMissing{false};

void PutU32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetU32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int Send(int32_t target, int32_t command, int32_t argument1, int32_t argument2, char const* name) {
    // Zeroing matters for the name: strncpy adds no terminator when it copies 16 characters, and
    // the 17th byte must already be 0.
    stAlthmanRequest request{};
    request.target = target;
    request.command = command;
    request.argument1 = argument1;
    request.argument2 = argument2;
    // A null name is allowed and travels as 16 zero bytes.
    if (name) {
        std::strncpy(request.name, name, ALTHMAN_NAME_SIZE);
    }
    uint8_t bytes[ALTHMAN_REQUEST_SIZE];
    althman_encode_request(request, bytes);

    // Write-only, non-blocking (no reader: the open fails at once) and synchronous.
    int const fd = open(althman_pipe_path(), O_WRONLY | O_NONBLOCK | O_DSYNC);
    if (fd < 0) {
        if (!s_reportedMissing.exchange(true)) {
            std::fprintf(stderr, "althman: no priority daemon at %s; threads keep normal priority\n",
                         althman_pipe_path());
        }
        return -1;
    }
    // A write this small to a pipe is atomic, so requests of several threads do not mix. When the
    // pipe is full the non-blocking write fails at once, and the caller gets -2.
    ssize_t const written = write(fd, bytes, sizeof bytes);
    close(fd);
    return written == static_cast<ssize_t>(sizeof bytes) ? 0 : -2;
}

// Maps a level of 0 to 1 onto the policy's priority range, clamping first and cutting off
// fractions. With Linux's SCHED_FIFO range of 1 to 99, 0.5 gives 1 + 49 = 50, and 1.7 counts as 1
// and gives 99.
int32_t Throttled(int32_t policy, float level) {
    int const low = sched_get_priority_min(policy);
    int const high = sched_get_priority_max(policy);
    float const limited = std::clamp(level, 0.0f, 1.0f);
    return low + static_cast<int32_t>(static_cast<float>(high - low) * limited);
}

}  // namespace

void althman_encode_request(stAlthmanRequest const& request, uint8_t (&bytes)[ALTHMAN_REQUEST_SIZE]) {
    // Clears the name field's tail, so a short name is padded with zeros instead of leftover stack
    // bytes.
    std::memset(bytes, 0, sizeof bytes);
    PutU32(bytes + 0, MARKER);
    PutU32(bytes + 4, static_cast<uint32_t>(request.target));
    PutU32(bytes + 8, static_cast<uint32_t>(request.command));
    PutU32(bytes + 12, static_cast<uint32_t>(request.argument1));
    PutU32(bytes + 16, static_cast<uint32_t>(request.argument2));
    // Bounded to 16, so a full-length name fills bytes 20 to 35 and travels without a terminator.
    size_t const length = strnlen(request.name, ALTHMAN_NAME_SIZE);
    std::memcpy(bytes + 20, request.name, length);
}

bool althman_decode_request(uint8_t const (&bytes)[ALTHMAN_REQUEST_SIZE], stAlthmanRequest& request) {
    // On a wrong marker `request` is left as it was.
    if (GetU32(bytes) != MARKER) {
        return false;
    }
    request = stAlthmanRequest{};
    request.target = static_cast<int32_t>(GetU32(bytes + 4));
    request.command = static_cast<int32_t>(GetU32(bytes + 8));
    request.argument1 = static_cast<int32_t>(GetU32(bytes + 12));
    request.argument2 = static_cast<int32_t>(GetU32(bytes + 16));
    std::memcpy(request.name, bytes + 20, ALTHMAN_NAME_SIZE);
    // The wire form may lack a terminator, so one is set here.
    request.name[ALTHMAN_NAME_SIZE] = '\0';
    return true;
}

// The environment is read on each call, and an empty variable counts as unset.
char const* althman_pipe_path() {
    char const* const path = std::getenv("ALTHMAN_PIPE");
    return (path && *path) ? path : ALTHMAN_DEFAULT_PIPE;
}

int althman_set_process_priority(int32_t pid, int32_t policy, int32_t priority, char const* name) {
    return Send(pid, ALTHMAN_CMD_PROCESS_PRIORITY, policy, priority, name);
}

int althman_set_thread_priority(int32_t thread, int32_t policy, int32_t priority, char const* name) {
    return Send(thread, ALTHMAN_CMD_THREAD_PRIORITY, policy, priority, name);
}

// Acts on the calling thread, not the whole process, although it sends the process command: the
// target is a thread id.
int althman_set_my_priority(int32_t policy, int32_t priority, char const* name) {
    return Send(althman_get_my_pid(), ALTHMAN_CMD_PROCESS_PRIORITY, policy, priority, name);
}

int althman_set_process_priority_throttle(int32_t pid, int32_t policy, float level, char const* name) {
    return Send(pid, ALTHMAN_CMD_PROCESS_PRIORITY, policy, Throttled(policy, level), name);
}

int althman_set_thread_priority_throttle(int32_t thread, int32_t policy, float level, char const* name) {
    return Send(thread, ALTHMAN_CMD_THREAD_PRIORITY, policy, Throttled(policy, level), name);
}

int althman_set_my_priority_throttle(int32_t policy, float level, char const* name) {
    return Send(althman_get_my_pid(), ALTHMAN_CMD_PROCESS_PRIORITY, policy, Throttled(policy, level), name);
}

// The mask travels as a signed argument, but its bit pattern survives both casts, so bit 31 can be
// used.
int althman_set_process_affinity(int32_t pid, uint32_t mask, char const* name) {
    return Send(pid, ALTHMAN_CMD_PROCESS_AFFINITY, static_cast<int32_t>(mask), 0, name);
}

int althman_set_thread_affinity(int32_t thread, uint32_t mask, char const* name) {
    return Send(thread, ALTHMAN_CMD_THREAD_AFFINITY, static_cast<int32_t>(mask), 0, name);
}

int althman_set_my_affinity(uint32_t mask, char const* name) {
    return Send(althman_get_my_pid(), ALTHMAN_CMD_PROCESS_AFFINITY, static_cast<int32_t>(mask), 0, name);
}

// Asks the kernel for the thread id, which equals the process id only in the main thread.
int32_t althman_get_my_pid() { return static_cast<int32_t>(syscall(SYS_gettid)); }
