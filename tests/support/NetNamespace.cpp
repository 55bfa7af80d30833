/*
 * Builds a virtual LAN from threads that each move into a network namespace of their own, and sets
 * it up by running the ip tool inside them. Linux keeps the namespace per thread, so work meant
 * for one goes through run(), which queues it for that thread and blocks until it is done. The hub
 * holds a bridge, and each member gets a virtual cable to it; the first failed step is kept as
 * text and ends the setup.
 */
#include "support/NetNamespace.h"

#include <sched.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace nsNetTest {

// The spawned ip inherits the calling thread's namespace, so the caller's thread decides which
// network it changes. The result is -1 when ip cannot be started or a signal ended it.
int RunIp(std::vector<std::string> const& arguments) {
    std::vector<std::string> words{"ip"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int const error = posix_spawnp(&child, "ip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

clNamespaceThread::clNamespaceThread() {
    m_thread = std::thread([this] { Loop(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits until Loop has published m_failure and m_tid, which do not change afterwards, so their
    // getters need no lock.
    m_wake.wait(lock, [this] { return m_ready; });
}

clNamespaceThread::~clNamespaceThread() {
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void clNamespaceThread::Loop() {
    std::string failure;
    if (::unshare(CLONE_NEWNET) != 0) {
        failure = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
    } else if (RunIp({"link", "set", "lo", "up"}) != 0) {
        failure = "ip link set lo up failed (is iproute2 installed?)";
    }
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_failure = failure;
        m_tid = static_cast<int>(::syscall(SYS_gettid));
        m_ready = true;
    }
    m_wake.notify_all();
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
            // m_quit alone does not end the loop: tasks still queued run first.
            if (m_tasks.empty()) {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs unlocked, since the queued wrapper takes m_mutex itself to set done.
        task();
        m_wake.notify_all();
    }
}

// The wrapper refers to done and task through this stack frame, which stays alive because run
// returns only after done is set. Called from a task on the same thread, it would wait forever.
void clNamespaceThread::run(std::function<void()> const& task) {
    bool done = false;
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        m_tasks.push_back([&] {
            task();
            std::lock_guard<std::mutex> const inner(m_mutex);
            done = true;
        });
    }
    m_wake.notify_all();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [&] { return done; });
}

namespace {

// Most significant byte first: 0xC0A80102 gives 192.168.1.2.
std::string Dotted(uint32_t address) {
    return std::to_string(address >> 24 & 0xFF) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace

clTestLan::clTestLan(std::vector<uint32_t> const& addresses) {
    if (!m_hub.failure().empty()) {
        m_failure = m_hub.failure();
        return;
    }
    m_hub.run([&] {
        // Without snooping the bridge floods multicast to its ports.
        if (RunIp({"link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}) != 0 ||
            RunIp({"link", "set", "br0", "up"}) != 0) {
            m_failure = "cannot make the bridge";
        }
    });
    for (size_t i = 0; i < addresses.size() && m_failure.empty(); ++i) {
        m_members.push_back(std::make_unique<clNamespaceThread>());
        clNamespaceThread& member = *m_members.back();
        if (!member.failure().empty()) {
            m_failure = member.failure();
            break;
        }
        std::string const hubSide = "h" + std::to_string(i);
        m_hub.run([&] {
            // The far end is created directly in the member's namespace, so every member can call
            // it eth0.
            if (RunIp({"link", "add", hubSide, "type", "veth", "peer", "name", "eth0", "netns",
                       std::to_string(member.tid())}) != 0 ||
                RunIp({"link", "set", hubSide, "master", "br0", "up"}) != 0) {
                m_failure = "cannot make the veth pair " + hubSide;
            }
        });
        if (!m_failure.empty()) {
            break;
        }
        // The link goes up before the route is added, as the kernel refuses a route on a device
        // that is down.
        member.run([&] {
            if (RunIp({"addr", "add", Dotted(addresses[i]) + "/24", "dev", "eth0"}) != 0 ||
                RunIp({"link", "set", "eth0", "up"}) != 0 ||
                RunIp({"route", "add", "224.0.0.0/4", "dev", "eth0"}) != 0) {
                m_failure = "cannot set up eth0 of member " + std::to_string(i);
            }
        });
    }
}

bool clTestLan::setConnected(size_t index, bool connected) {
    bool ok = false;
    m_hub.run([&] {
        ok = RunIp({"link", "set", "h" + std::to_string(index), connected ? "up" : "down"}) == 0;
    });
    return ok;
}

}  // namespace nsNetTest
