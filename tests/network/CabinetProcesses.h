#pragma once

// Four cabinets, one net_cabinet process each, in four network namespaces joined by veth pairs
// and a bridge: the processes, what each last reported and the waits on it. Every process,
// namespace and link goes with the test, also when it fails.
#include "NetCabinet.h"
#include "toolkit/BuildPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nsNetTest {

inline constexpr int GROUP = 1;
inline constexpr int TOTAL = 4;

// What one cabinet process last reported; the fields after the join states by name.
struct stView {
    int connect = -1;
    int master = -1;
    int found = -1;
    int state[4] = {-1, -1, -1, -1};
    std::map<std::string, std::string> more;

    int number(char const* name) const {
        auto const it = more.find(name);
        return it == more.end() ? -1 : std::atoi(it->second.c_str());
    }
    std::string text(char const* name) const {
        auto const it = more.find(name);
        return it == more.end() ? std::string() : it->second;
    }
};

class clCabinetProcess {
public:
    // frameMs: the process's frame, milliseconds; total: its total machines; more: further
    // arguments after the frame.
    clCabinetProcess(clNamespaceThread& space, std::string const& root, int pcb, int frameMs = 10, int total = TOTAL,
                     std::vector<std::string> const& more = {}) {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> words{NET_CABINET_PROGRAM, root, std::to_string(GROUP), std::to_string(pcb),
                                       std::to_string(total), std::to_string(frameMs)};
        words.insert(words.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        // Spawned from the namespace's thread, the process lives on that namespace's network.
        space.run([&] { m_started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0; });
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
        m_reader = std::thread([this] { Read(); });
    }
    ~clCabinetProcess() {
        kill(SIGKILL);
        if (m_started) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_input >= 0) {
            ::close(m_input);
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
        if (m_output >= 0) {
            ::close(m_output);
        }
    }
    bool started() const { return m_started; }
    void kill(int signal) {
        if (m_started) {
            ::kill(m_pid, signal);
        }
    }
    void send(std::string const& line) {
        std::string const text = line + "\n";
        (void)!::write(m_input, text.data(), text.size());
    }
    stView view() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_view;
    }
    // The log lines ("[NET] ...", "[MERGE] ...") the cabinet printed, all of them in order: a test
    // that counts lines must not lose early ones to the chatter of a busy link.
    std::vector<std::string> logs() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_logs;
    }
    // Every change of the join states the cabinet reported (pcb 0-3), oldest first: an observer's
    // record of what the linked cabinets published, in turn.
    std::vector<std::array<int, 4>> stateChanges() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_state_changes;
    }
    // The opponent-slot lines the cabinet printed, the latest seven.
    std::vector<std::string> slots() const {
        std::lock_guard<std::mutex> const lock(m_mutex);
        return m_slots;
    }

private:
    void Read() {
        FILE* const stream = ::fdopen(::dup(m_output), "r");
        char line[1024];  // a view line grows with what the cabinets report: room to spare
        while (stream != nullptr && std::fgets(line, sizeof line, stream) != nullptr) {
            if (std::strncmp(line, "slot ", 5) == 0) {
                std::lock_guard<std::mutex> const lock(m_mutex);
                if (m_slots.size() == 7) {
                    m_slots.clear();
                }
                m_slots.emplace_back(line);
                continue;
            }
            if (line[0] == '[') {
                std::lock_guard<std::mutex> const lock(m_mutex);
                m_logs.emplace_back(line);
                continue;
            }
            stView view;
            if (std::sscanf(line, "connect=%d master=%d found=%d state=%d,%d,%d,%d", &view.connect, &view.master,
                            &view.found, &view.state[0], &view.state[1], &view.state[2], &view.state[3]) == 7) {
                std::istringstream words(line);
                std::string word;
                while (words >> word) {
                    size_t const equals = word.find('=');
                    if (equals != std::string::npos) {
                        view.more[word.substr(0, equals)] = word.substr(equals + 1);
                    }
                }
                std::lock_guard<std::mutex> const lock(m_mutex);
                m_view = view;
                std::array<int, 4> const states{view.state[0], view.state[1], view.state[2], view.state[3]};
                if (m_state_changes.empty() || m_state_changes.back() != states) {
                    m_state_changes.push_back(states);
                }
            }
        }
        if (stream != nullptr) {
            std::fclose(stream);
        }
    }

    pid_t m_pid = 0;
    bool m_started = false;
    int m_input = -1;
    int m_output = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    stView m_view;
    std::vector<std::string> m_slots;
    std::vector<std::string> m_logs;
    std::vector<std::array<int, 4>> m_state_changes;
};

class CabinetProcesses : public ::testing::Test {
protected:
    // frameMs: the frame of every cabinet process, milliseconds.
    bool Make(int frameMs = 10) {
        m_frame_ms = frameMs;
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            addresses.push_back(CabinetAddress(GROUP, pcb, TOTAL));
        }
        lan = std::make_unique<clTestLan>(addresses);
        if (!lan->failure().empty()) {
            return false;
        }
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            dirs.push_back(std::make_unique<TempDir>());
            MakeSaveTree(dirs.back()->path());
            std::ofstream(dirs.back()->file("save0/ifconfig.txt"))
                << InterfaceText(CabinetAddress(GROUP, pcb, TOTAL), pcb);
            cabinets.emplace_back();
            Start(pcb);
        }
        return true;
    }
    void Start(int pcb) {
        cabinets[static_cast<size_t>(pcb)].reset();
        cabinets[static_cast<size_t>(pcb)] = std::make_unique<clCabinetProcess>(
            lan->at(static_cast<size_t>(pcb)), dirs[static_cast<size_t>(pcb)]->path(), pcb, m_frame_ms, TOTAL,
            m_options);
        ASSERT_TRUE(cabinets[static_cast<size_t>(pcb)]->started());
    }
    // Waits (up to limit) until every cabinet in `which` reports what `holds` wants.
    bool WaitAll(int which, std::function<bool(stView const&)> const& holds,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        auto const end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            bool all = true;
            for (int pcb = 0; pcb < TOTAL; ++pcb) {
                if ((which >> pcb & 1) != 0 && !holds(cabinets[static_cast<size_t>(pcb)]->view())) {
                    all = false;
                }
            }
            if (all) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The cabinets in `which` are linked to each other and have stayed so for two whole keep-alive
    // cycles of each (at least a second of link frames), with no link change logged meanwhile: a
    // drop that a held-up cabinet had earned shows within that time.
    bool LinksSettled(int which) {
        auto const changes = [this] {
            size_t count = 0;
            for (auto const& cabinet : cabinets) {
                for (std::string const& line : cabinet->logs()) {
                    count += line.find("[CABINET] linked cabinets") != std::string::npos ? 1 : 0;
                }
            }
            return count;
        };
        std::vector<int> until(TOTAL, -1);  // the cycle each cabinet must reach; -1: not linked yet
        size_t seen = changes();
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            bool settled = true;
            size_t const now = changes();
            for (int pcb = 0; pcb < TOTAL; ++pcb) {
                if ((which >> pcb & 1) == 0) {
                    continue;
                }
                stView const v = cabinets[static_cast<size_t>(pcb)]->view();
                int& mark = until[static_cast<size_t>(pcb)];
                if (v.connect != which || now != seen) {
                    mark = -1;
                } else if (mark < 0) {
                    mark = v.number("cycles") + 3;
                }
                settled = settled && mark >= 0 && v.number("cycles") >= mark;
            }
            seen = now;
            if (settled) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The master every cabinet in `which` names, when they all name the same one of them; else -1.
    int AgreedMaster(int which) const {
        int master = -1;
        for (int pcb = 0; pcb < TOTAL; ++pcb) {
            if ((which >> pcb & 1) == 0) {
                continue;
            }
            int const named = cabinets[static_cast<size_t>(pcb)]->view().master;
            if (named < 0 || named >= TOTAL || (master >= 0 && named != master)) {
                return -1;
            }
            master = named;
        }
        return master >= 0 && (which >> master & 1) != 0 ? master : -1;
    }
    bool WaitAgreed(int which) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (AgreedMaster(which) < 0) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string Views() const {
        std::ostringstream text;
        for (auto const& cabinet : cabinets) {
            stView const v = cabinet->view();
            text << "[connect " << v.connect << " master " << v.master << " found " << v.found;
            for (auto const& field : v.more) {
                if (field.first != "connect" && field.first != "master" && field.first != "found" &&
                    field.first != "state") {
                    text << " " << field.first << " " << field.second;
                }
            }
            text << "] ";
        }
        return text.str();
    }
    // Every log line of every cabinet, marked with its cabinet: what a failed wait prints.
    std::string Logs() const {
        std::ostringstream text;
        for (size_t pcb = 0; pcb < cabinets.size(); ++pcb) {
            for (std::string const& line : cabinets[pcb]->logs()) {
                text << "cabinet " << pcb << ": " << line;
            }
        }
        return text.str();
    }
    void TearDown() override {
        cabinets.clear();
        lan.reset();
    }

    std::unique_ptr<clTestLan> lan;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<clCabinetProcess>> cabinets;
    int m_frame_ms = 10;
    std::vector<std::string> m_options;  // further net_cabinet options of every cabinet a fixture starts
};

#define MAKE_OR_SKIP()                                                                       \
    if (!Make()) {                                                                           \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

inline auto const LINKED_TO = [](int mask) { return [mask](stView const& v) { return v.connect == mask; }; };

}  // namespace nsNetTest
