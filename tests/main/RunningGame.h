#pragma once

// A game process in a run directory of its own and a virtual display of a test's own: for the
// tests that run the whole program.

// Google Test before Xlib, whose macros (None, Bool) would otherwise break its headers.
#include <gtest/gtest.h>
#include "common/clFileSaveSystem.h"
#include "toolkit/BuildPaths.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nsRunningGame {

using Clock = std::chrono::steady_clock;

// The whole-program tests play cabinets set to two credits a play and two to continue: unless the
// run directory keeps coin options of its own, they are stored there as the COIN OPTIONS page
// would (both save trees, checksum-framed). Only a run directory over a data tree gets them: a
// test of a start that ends before anything is read checks that nothing is written.
inline void PlaceTwoCreditCosts(std::string const& directory) {
    if (!std::filesystem::exists(std::filesystem::path(directory) / "data")) return;
    std::string const body("\x02\0\0\0\x02\0\0\0\0\0\0\0", 12);
    for (char const* tree : {"/save0/testmode", "/save1/testmode"}) {
        std::filesystem::path const file = std::filesystem::path(directory + tree) / "coin_param.bin";
        if (std::filesystem::exists(file)) continue;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << clFileSaveSystem::Frame(body);
    }
}

// The game's program running in a run directory of its own over the sample tree, its standard
// output and error read line by line through one pipe.
class clRunningGame {
public:
    // `display`: the X display to play on instead of the test's own (empty: the test's); `extra`:
    // variables added to the game's environment (NAME=VALUE).
    explicit clRunningGame(std::string const& directory, std::string const& display = "",
                           std::vector<std::string> const& extra = {}) {
        PlaceTwoCreditCosts(directory);
        // The child's environment is made before the fork: never a cabinet (no shell command of
        // the game is run), and no leak report of a sanitizer build, whose SDL and X libraries
        // keep allocations of their own.
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::string const variable = *entry;
            bool const replaced = !display.empty() && variable.rfind("DISPLAY=", 0) == 0;
            if (variable.rfind("GAME_CABINET=", 0) != 0 && variable.rfind("ASAN_OPTIONS=", 0) != 0 &&
                variable.rfind("GAME_VIRTUAL_DISPLAY=", 0) != 0 && variable.rfind("GAME_CAMERA_DEVICE=", 0) != 0 &&
                !replaced) {
                variables.push_back(variable);
            }
        }
        variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
        // The test machine has no camera. A missing device node is waited for 600 frames on every
        // boot (a USB camera may still be enumerating), which a test booting fifty times cannot
        // afford; a node that is no camera fails the start-up at once, with the same error.
        bool const cameraGiven = std::any_of(extra.begin(), extra.end(), [](std::string const& entry) {
            return entry.rfind("GAME_CAMERA_DEVICE=", 0) == 0;
        });
        if (!cameraGiven) {
            variables.emplace_back("GAME_CAMERA_DEVICE=/dev/null");
        }
        variables.insert(variables.end(), extra.begin(), extra.end());
        if (!display.empty()) {
            variables.push_back("DISPLAY=" + display);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        char arg0[] = "./a.elf";
        char arg1[] = "-nosync";
        char* argv[] = {arg0, arg1, nullptr};

        // Close-on-exec, so that a game started later (a second cabinet) holds no end of this one's
        // pipe: a kept write end would keep this output from ever ending. dup2 clears the flag on
        // the child's standard output and error.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            dup2(ends[1], STDERR_FILENO);
            close(ends[1]);
            if (chdir(directory.c_str()) == 0) {
                execve(GAME_PROGRAM, argv, envp.data());
            }
            _exit(127);
        }
        close(ends[1]);
        m_output = ends[0];
    }

    ~clRunningGame() {
        if (m_pid > 0 && m_status < 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0) {
            close(m_output);
        }
    }

    bool started() const { return m_pid > 0 && m_output >= 0; }

    // Lines after which the game cannot meet any wait (a cabinet frozen on its error screen): once
    // one starting with a prefix has arrived, every wait below returns false at once instead of
    // running out its limit, and halt() gives the line. Reads to the end go on regardless.
    void haltWaitsOn(std::vector<std::string> prefixes) { m_halt_prefixes = std::move(prefixes); }
    std::string const& halt() const { return m_halt; }

    // Reads until a whole line equal to wanted has arrived, the output ends or the deadline passes.
    bool waitForLine(std::string const& wanted, std::chrono::milliseconds limit) {
        Clock::time_point const deadline = Clock::now() + limit;
        while (std::find(m_lines.begin(), m_lines.end(), wanted) == m_lines.end()) {
            if (!m_halt.empty() || !readSome(deadline)) {
                return false;
            }
        }
        return true;
    }

    // Reads until a line beginning with `prefix` has arrived, the output ends or the deadline
    // passes; the first such line, empty when none came.
    std::string waitForLineStarting(std::string const& prefix, std::chrono::seconds limit) {
        Clock::time_point const deadline = Clock::now() + limit;
        for (;;) {
            for (std::string const& line : m_lines) {
                if (line.rfind(prefix, 0) == 0) {
                    return line;
                }
            }
            if (!m_halt.empty() || !readSome(deadline)) {
                return std::string();
            }
        }
    }

    // Reads until `wanted` has arrived `count` times in all, the output ends or the deadline passes.
    bool waitForLineCount(std::string const& wanted, std::size_t count, std::chrono::seconds limit) {
        Clock::time_point const deadline = Clock::now() + limit;
        while (countOf(wanted) < count) {
            if (!m_halt.empty() || !readSome(deadline)) {
                return false;
            }
        }
        return true;
    }
    std::size_t countOf(std::string const& wanted) const {
        return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), wanted));
    }

    // Reads to the end of the output and collects the exit status; -1 when the game did not end
    // in time.
    int waitForEnd(std::chrono::seconds limit) {
        Clock::time_point const deadline = Clock::now() + limit;
        while (readSome(deadline)) {
        }
        if (!m_ended) {
            return -1;
        }
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid) {
            m_status = status;
        }
        return m_status;
    }

    void signal(int number) const { kill(m_pid, number); }
    std::vector<std::string> const& lines() const { return m_lines; }

    // Reads whatever arrives for `limit`: a short pause between two looks at the screen that keeps
    // the lines coming. False once the output has ended.
    bool readFor(std::chrono::milliseconds limit) {
        Clock::time_point const deadline = Clock::now() + limit;
        while (readSome(deadline)) {
        }
        return !m_ended;
    }

    // Reads everything that has arrived, without waiting: every line the game had written when
    // this was called is then in lines(). False once the output has ended.
    bool readArrived() {
        while (!m_ended && readOnce(0)) {
        }
        return !m_ended;
    }

private:
    // One read of whatever arrived; false at the end of the output or at the deadline.
    bool readSome(Clock::time_point deadline) {
        if (m_ended) {
            return false;
        }
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        return readOnce(static_cast<int>(left.count()));
    }

    // One read of what arrives within `waitMs` (0: only what is there now); false when nothing did
    // or the output ended.
    bool readOnce(int waitMs) {
        pollfd wait{m_output, POLLIN, 0};
        int const ready = poll(&wait, 1, waitMs);
        if (ready < 0 && errno == EINTR) {
            return true;
        }
        if (ready <= 0) {
            return false;
        }
        char bytes[4096];
        ssize_t const n = read(m_output, bytes, sizeof bytes);
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        m_pending.append(bytes, static_cast<std::size_t>(n));
        for (std::size_t end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
            NoteHalt(m_lines.back());
        }
        return true;
    }

    void NoteHalt(std::string const& line) {
        if (!m_halt.empty()) {
            return;
        }
        for (std::string const& prefix : m_halt_prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                m_halt = line;
                return;
            }
        }
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_status = -1;
    bool m_ended = false;
    std::string m_pending;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_halt_prefixes;
    std::string m_halt;  // the first line that starts with one of m_halt_prefixes
};

// A virtual display of the test's own, which the test can take away.
class clOwnDisplay {
public:
    clOwnDisplay() {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        std::string const fd = std::to_string(ends[1]);
        m_pid = fork();
        if (m_pid == 0) {
            close(ends[0]);
            int const quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            // Without -noreset the server resets when the probe below disconnects, and a game that
            // connects during that reset is turned away.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1360x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        for (;;) {
            pollfd wait{ends[0], POLLIN, 0};
            if (poll(&wait, 1, 60000) <= 0) {
                break;
            }
            char c = 0;
            if (read(ends[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        close(ends[0]);
        if (number.empty()) {
            return;
        }
        // The number comes as the server starts; a client is let in a moment later.
        std::string const name = ":" + number;
        for (int attempt = 0; attempt < 600; ++attempt) {
            if (Display* const display = XOpenDisplay(name.c_str())) {
                XCloseDisplay(display);
                m_name = name;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~clOwnDisplay() { end(); }
    clOwnDisplay(clOwnDisplay const&) = delete;
    clOwnDisplay& operator=(clOwnDisplay const&) = delete;

    std::string const& name() const { return m_name; }
    // The server is killed outright, as a crashed or closed X server goes.
    void end() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace nsRunningGame
