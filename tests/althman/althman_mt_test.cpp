/*
 * Runs the daemon's serve loop on a second thread against a pipe in a temporary directory and
 * checks what arrives when the client functions are called. ALTHMAN_PIPE tells the client which
 * pipe to open. Each request reaches the callback on the server thread, is stored under a mutex,
 * and is read back by the test through Wait. The other tests need no server: they encode and
 * decode bytes directly, call the client with nobody listening, or hand requests straight to
 * AlthmandApply. The variable belongs to the whole process, so whoever sets it also unsets it.
 */
#include "AlthmandServer.h"
#include "althman/althman.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A daemon serving a pipe in a temporary directory and recording the requests it receives.
class althmanClient : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_dir.file("pipe");
        setenv("ALTHMAN_PIPE", m_path.c_str(), 1);
        ASSERT_TRUE(AlthmandMakePipe(m_path));
        // The callback runs on this thread while the test thread reads m_received, hence the lock
        // on both sides. The loop shares m_stop with the fixture, and TearDown uses it to end the
        // loop.
        m_server = std::thread([this] {
            AlthmandServe(
                m_path,
                [this](stAlthmanRequest const& request) {
                    std::lock_guard<std::mutex> const lock(m_mutex);
                    m_received.push_back(request);
                    return true;
                },
                m_stop);
        });
        // The client's open fails until the server has the pipe open for reading.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The probe is a real request: the first one that returns 0 shows that the server is
        // reading, and it is also delivered.
        while (althman_set_my_affinity(1, "probe") != 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A successful send does not mean the callback has run yet. Without this wait the probe
        // could land after the clear and be taken for the test's own first request.
        Wait(1);
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_received.clear();
    }
    void TearDown() override {
        // The flag has to be set before the join, which waits for the serve loop to return.
        m_stop = true;
        m_server.join();
        unsetenv("ALTHMAN_PIPE");
    }
    // Returns a copy of the requests as soon as at least `count` are in, or whatever has arrived
    // after five seconds. It reports no failure itself, so callers check the size before indexing.
    std::vector<stAlthmanRequest> Wait(size_t count) {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                // The inner block releases the lock before the sleep, so that the server thread
                // can add requests meanwhile.
                std::lock_guard<std::mutex> const lock(m_mutex);
                if (m_received.size() >= count || std::chrono::steady_clock::now() > deadline) {
                    return m_received;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    TempDir m_dir;
    std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_server;
    std::mutex m_mutex;
    std::vector<stAlthmanRequest> m_received;
};

TEST_F(althmanClient, MyPriorityNamesTheCallingKernelThread) {
    // The kernel's thread id, not the process id: althman_get_my_pid returns it in spite of its
    // name, and the request carries it as the target.
    int32_t const tid = static_cast<int32_t>(syscall(SYS_gettid));
    EXPECT_EQ(tid, althman_get_my_pid());
    ASSERT_EQ(0, althman_set_my_priority(2, 98, "xarnCoreWorker"));
    std::vector<stAlthmanRequest> const got = Wait(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(tid, got[0].target);
    EXPECT_EQ(ALTHMAN_CMD_PROCESS_PRIORITY, got[0].command);
    EXPECT_EQ(2, got[0].argument1);
    EXPECT_EQ(98, got[0].argument2);
    EXPECT_STREQ("xarnCoreWorker", got[0].name);
}

TEST_F(althmanClient, SendsEachCommandWithItsArguments) {
    int32_t const high = sched_get_priority_max(SCHED_RR);
    int32_t const low = sched_get_priority_min(SCHED_RR);
    ASSERT_EQ(0, althman_set_process_priority(1234, SCHED_RR, 50, "a"));
    ASSERT_EQ(0, althman_set_thread_priority(77, SCHED_FIFO, 10, "b"));
    // A throttle is a fraction of the policy's priority range, and values outside 0 to 1 end at
    // its limits. With Linux's 1 to 99 for SCHED_RR, 1.5 gives 99, -1.0 gives 1 and 0.5 gives 1 +
    // int(98 * 0.5) = 50.
    ASSERT_EQ(0, althman_set_process_priority_throttle(1234, SCHED_RR, 1.5f, "c"));
    ASSERT_EQ(0, althman_set_process_priority_throttle(1234, SCHED_RR, -1.0f, "d"));
    ASSERT_EQ(0, althman_set_thread_priority_throttle(77, SCHED_RR, 0.5f, "e"));
    ASSERT_EQ(0, althman_set_process_affinity(1234, 0x3, "f"));
    ASSERT_EQ(0, althman_set_thread_affinity(77, 0x4, "g"));
    std::vector<stAlthmanRequest> const got = Wait(7);
    ASSERT_EQ(7u, got.size());
    struct Expected {
        int32_t target, command, argument1, argument2;
    };
    // One row per call above, in the order of sending. A throttle call arrives as an ordinary
    // priority command, and an affinity call puts its mask in argument1 and leaves argument2 at 0.
    Expected const expected[] = {
        {1234, 30, SCHED_RR, 50},
        {77, 31, SCHED_FIFO, 10},
        {1234, 30, SCHED_RR, high},
        {1234, 30, SCHED_RR, low},
        {77, 31, SCHED_RR, low + static_cast<int32_t>(static_cast<float>(high - low) * 0.5f)},
        {1234, 40, 3, 0},
        {77, 41, 4, 0},
    };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(expected[i].target, got[i].target) << i;
        EXPECT_EQ(expected[i].command, got[i].command) << i;
        EXPECT_EQ(expected[i].argument1, got[i].argument1) << i;
        EXPECT_EQ(expected[i].argument2, got[i].argument2) << i;
    }
}

TEST(althmanRequest, IsThirtySixLittleEndianBytesWithANameOfAtMostSixteen) {
    stAlthmanRequest request{};
    request.target = 0x01020304;
    request.command = 30;
    request.argument1 = 2;
    request.argument2 = 98;
    std::strcpy(request.name, "xarnCoreWorker");
    uint8_t bytes[ALTHMAN_REQUEST_SIZE];
    althman_encode_request(request, bytes);
    // Four 0xFF bytes, four 32-bit numbers with the lowest byte first (0x01020304 becomes 4, 3, 2,
    // 1), then sixteen name bytes padded with zeros: 4 + 16 + 16 = 36.
    uint8_t const expected[ALTHMAN_REQUEST_SIZE] = {0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 30, 0, 0, 0, 2, 0, 0, 0, 98, 0, 0, 0,
                                                    'x', 'a', 'r', 'n', 'C', 'o', 'r', 'e', 'W', 'o', 'r', 'k', 'e', 'r', 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, bytes, sizeof bytes));

    std::strcpy(request.name, "0123456789abcdef");  // 16 characters: no terminating zero on the wire
    althman_encode_request(request, bytes);
    EXPECT_EQ(0, std::memcmp(bytes + 20, "0123456789abcdef", 16));
    // Left uninitialised, so the terminating zero after the sixteenth character has to come from
    // the decoder.
    stAlthmanRequest decoded;
    ASSERT_TRUE(althman_decode_request(bytes, decoded));
    EXPECT_STREQ("0123456789abcdef", decoded.name);
    // One wrong byte among the leading four is enough for the decoder to refuse the request.
    bytes[0] = 0;
    EXPECT_FALSE(althman_decode_request(bytes, decoded));
}

TEST_F(althmanClient, CutsLongNamesToSixteenCharacters) {
    ASSERT_EQ(0, althman_set_process_priority(1, SCHED_RR, 1, "abcdefghijklmnopqrst"));
    std::vector<stAlthmanRequest> const got = Wait(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_STREQ("abcdefghijklmnop", got[0].name);
}

TEST(althmanNoDaemon, EveryCallFailsWithMinusOne) {
    TempDir dir;
    setenv("ALTHMAN_PIPE", dir.file("absent").c_str(), 1);
    EXPECT_EQ(-1, althman_set_my_priority(2, 98, "x"));
    EXPECT_EQ(-1, althman_set_thread_affinity(1, 1, "x"));
    // A pipe nobody reads: the non-blocking open fails just the same.
    ASSERT_TRUE(AlthmandMakePipe(dir.file("unread")));
    setenv("ALTHMAN_PIPE", dir.file("unread").c_str(), 1);
    EXPECT_EQ(-1, althman_set_process_priority(1, 2, 3, "x"));
    unsetenv("ALTHMAN_PIPE");
}

TEST(althmandApply, RefusesUnknownPoliciesPrioritiesAndCommands) {
    stAlthmanRequest request{};
    request.target = static_cast<int32_t>(syscall(SYS_gettid));
    request.command = ALTHMAN_CMD_PROCESS_PRIORITY;
    // No such scheduling policy; the later steps reuse this request and change its fields one
    // after another.
    request.argument1 = 77;
    EXPECT_FALSE(AlthmandApply(request));
    request.argument1 = SCHED_RR;
    request.argument2 = 1000;
    EXPECT_FALSE(AlthmandApply(request));
    request.command = 99;
    EXPECT_FALSE(AlthmandApply(request));
    // Normal scheduling at priority 0 for this very thread changes nothing and is allowed to anyone.
    request.command = ALTHMAN_CMD_THREAD_PRIORITY;
    // On Linux 0 is the only priority that SCHED_OTHER accepts.
    request.argument1 = SCHED_OTHER;
    request.argument2 = 0;
    EXPECT_TRUE(AlthmandApply(request));
}

}  // namespace
