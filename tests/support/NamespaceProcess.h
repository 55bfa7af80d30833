#pragma once

// A program run in a network namespace of a test (one cabinet of a multi-cabinet test), its standard
// output going to a file that the test reads while it runs and after it has ended. A process still
// running when the object goes is killed and reaped.
#include "support/NetNamespace.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nsNetTest {

class clNamespaceProcess {
public:
    // words: the program and its arguments; output: the file standard output goes to (standard
    // error goes to output + ".err").
    clNamespaceProcess(clNamespaceThread& space, std::vector<std::string> words, std::string output)
        : m_out(std::move(output)) {
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::string const errors = m_out + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Spawned from the namespace's thread, the process lives on that namespace's network.
        space.run([&] { m_started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0; });
        posix_spawn_file_actions_destroy(&actions);
    }
    ~clNamespaceProcess() {
        if (m_started && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    clNamespaceProcess(clNamespaceProcess const&) = delete;
    clNamespaceProcess& operator=(clNamespaceProcess const&) = delete;

    bool started() const { return m_started; }
    void kill() {
        if (m_started && !m_reaped) ::kill(m_pid, SIGKILL);
    }
    // The exit status once the process has ended by itself before the deadline; -1 if it is still
    // running (or was killed).
    int wait(std::chrono::steady_clock::time_point deadline) {
        while (m_started && !m_reaped) {
            int status = 0;
            pid_t const done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_reaped = true;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                return -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return m_status;
    }
    std::string output() const { return Read(m_out); }
    std::string errors() const { return Read(m_out + ".err"); }
    // The value after "NAME:" on the output's first line of that name; empty without one.
    std::string line(std::string const& name) const {
        std::istringstream in(output());
        std::string text;
        while (std::getline(in, text)) {
            if (text.rfind(name + ":", 0) == 0) return text.substr(name.size() + 1);
        }
        return {};
    }
    // Waits until the output has a line of that name, the process ended or the deadline passed.
    bool waitLine(std::string const& name, std::chrono::steady_clock::time_point deadline) {
        while (line(name).empty()) {
            if (wait(std::chrono::steady_clock::now()) != -1 || std::chrono::steady_clock::now() >= deadline) {
                return !line(name).empty();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

private:
    static std::string Read(std::string const& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_out;
    pid_t m_pid = 0;
    bool m_started = false;
    bool m_reaped = false;
    int m_status = -1;
};

}  // namespace nsNetTest
