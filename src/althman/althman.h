#pragma once

#include <cstdint>

// Client of the thread-priority daemon: real-time scheduling and CPU affinity are asked of a
// privileged daemon through fixed 36-byte requests written to its named pipe ("/var/althmand/pipe",
// or the path in the environment variable ALTHMAN_PIPE). There is no reply.
//
// Every function returns 0 when the request was written, -1 when the pipe could not be opened (no
// daemon: the first such failure is logged once, the caller runs at normal priority) and -2 when
// the request was not written whole. Names are cut to 16 characters.

// Request commands.
constexpr int32_t ALTHMAN_CMD_PROCESS_PRIORITY = 30;
constexpr int32_t ALTHMAN_CMD_THREAD_PRIORITY = 31;
constexpr int32_t ALTHMAN_CMD_PROCESS_AFFINITY = 40;
constexpr int32_t ALTHMAN_CMD_THREAD_AFFINITY = 41;
constexpr uint32_t ALTHMAN_REQUEST_SIZE = 36;
constexpr uint32_t ALTHMAN_NAME_SIZE = 16;
constexpr char const* ALTHMAN_DEFAULT_PIPE = "/var/althmand/pipe";

// One request as it travels: marker 0xFFFFFFFF, target, command, two arguments, name.
struct stAlthmanRequest {
    int32_t target;
    int32_t command;
    int32_t argument1;  // scheduling policy, or CPU mask
    int32_t argument2;  // priority, or 0
    char name[ALTHMAN_NAME_SIZE + 1];  // zero-terminated copy of the (at most 16) name bytes
};

// Little-endian bytes of a request, and back (false when the marker is wrong).
void althman_encode_request(stAlthmanRequest const& request, uint8_t (&bytes)[ALTHMAN_REQUEST_SIZE]);
bool althman_decode_request(uint8_t const (&bytes)[ALTHMAN_REQUEST_SIZE], stAlthmanRequest& request);
// The pipe the client writes to.
char const* althman_pipe_path();

int althman_set_process_priority(int32_t pid, int32_t policy, int32_t priority, char const* name);
int althman_set_thread_priority(int32_t thread, int32_t policy, int32_t priority, char const* name);
int althman_set_my_priority(int32_t policy, int32_t priority, char const* name);
int althman_set_process_priority_throttle(int32_t pid, int32_t policy, float level, char const* name);
int althman_set_thread_priority_throttle(int32_t thread, int32_t policy, float level, char const* name);
int althman_set_my_priority_throttle(int32_t policy, float level, char const* name);
int althman_set_process_affinity(int32_t pid, uint32_t mask, char const* name);
int althman_set_thread_affinity(int32_t thread, uint32_t mask, char const* name);
int althman_set_my_affinity(uint32_t mask, char const* name);
// The calling thread's kernel id: the id the daemon can schedule that thread by.
int32_t althman_get_my_pid();
