#pragma once

#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nsNetTest {

// Runs `ip` with the given arguments (no shell) in the calling thread's network namespace and
// returns its exit status. Only for the namespaces a test made itself.
int RunIp(std::vector<std::string> const& arguments);

// A thread that lives in a network namespace of its own and runs the tasks handed to it. Threads
// it starts (a LAN controller's I/O thread) and sockets they open live in the same namespace, so
// a cabinet link started through run() is on this namespace's network only.
class clNamespaceThread {
public:
    clNamespaceThread();
    ~clNamespaceThread();
    clNamespaceThread(clNamespaceThread const&) = delete;
    clNamespaceThread& operator=(clNamespaceThread const&) = delete;

    // Why the namespace could not be made, or empty.
    std::string const& failure() const { return m_failure; }
    // The thread's id, by which `ip ... netns` finds the namespace.
    int tid() const { return m_tid; }
    // Runs task on the thread and waits for it.
    void run(std::function<void()> const& task);

private:
    void Loop();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_ready = false;
    bool m_quit = false;
    int m_tid = 0;
    std::string m_failure;
};

// Two or more namespaces on one segment: each gets a veth whose other end is in the first
// namespace's bridge "br0". Addresses are set by the test, never by the link.
class clTestLan {
public:
    // One namespace per address (host order, /24).
    explicit clTestLan(std::vector<uint32_t> const& addresses);
    ~clTestLan() = default;

    std::string const& failure() const { return m_failure; }
    clNamespaceThread& at(size_t index) { return *m_members.at(index); }
    size_t size() const { return m_members.size(); }
    // Takes member index off the segment or puts it back (its veth in the hub goes down or up).
    bool setConnected(size_t index, bool connected);

private:
    clNamespaceThread m_hub;
    std::vector<std::unique_ptr<clNamespaceThread>> m_members;
    std::string m_failure;
};

}  // namespace nsNetTest
