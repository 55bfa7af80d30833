/*
 * Turns the result files of a background probing script into a debounced yes or no. The
 * constructor clears old results, writes the use flag and launches the script; reset() hands over
 * the address to probe, start() and stop() switch the flag, and update() reads the answers back at
 * a fixed count of calls. They share one stPimpl, whose enabled and running must both be set
 * before update() reads anything.
 */
#include "network/clIPConflictChecker.h"

#include "common/clCommandRunner.h"
#include "common/clFileSystem.h"
#include "network/clMacAddress.h"
#include "network/clNetTargetStore.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

// Only these two paths go to the script on its command line; the use and address paths are not
// passed.
constexpr char const* RESULT_PATHS[2] = {"./save0/tmp/arping.txt", "./save1/tmp/arping.txt"};
constexpr char const* USE_PATHS[2] = {"save0/tmp/arp_use.txt", "save1/tmp/arp_use.txt"};
constexpr char const* ADDRESS_PATHS[2] = {"save0/tmp/arp_ip.txt", "save1/tmp/arp_ip.txt"};
// The script leads a process group of its own and writes its id to ./save0/tmp/arping.pid; only
// that group is ended, and only while it still runs the script.
constexpr char const* KILL_COMMAND =
    "pid=$(cat ./save0/tmp/arping.pid 2>/dev/null) && grep -q arping.sh /proc/$pid/cmdline 2>/dev/null && "
    "sudo kill -- -$pid";

bool Exists(std::string const& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Truncates first, so the file holds just this line; a file that cannot be opened is skipped
// silently.
void WriteLine(std::string const& path, std::string const& line) {
    std::ofstream file(path, std::ios::trunc);
    if (file) {
        file << line << '\n';
    }
}

}  // namespace

struct clIPConflictChecker::stPimpl {
    bool enabled = false;
    bool running = false;
    bool conflict = false;
    bool lastResult = false;
    int32_t callCounter = 0;
    int32_t stableCount = 0;
    bool available = false;
    stOwner owner;
    std::string root;

    std::string Path(std::string const& relative) const { return root + "/" + relative; }
    // Also restarts the read interval. With lastResult back at false, a conflict must again be
    // read four times before it counts.
    void ClearAnswer() {
        conflict = false;
        lastResult = false;
        callCounter = 0;
        stableCount = 0;
    }
    void WriteUse(char const* flag) const {
        for (char const* path : USE_PATHS) {
            WriteLine(Path(path), flag);
        }
    }
};

clIPConflictChecker::clIPConflictChecker(bool enable, stOwner owner, std::string root)
    : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    p.owner = std::move(owner);
    p.root = std::move(root);
    p.enabled = enable;
    // Answers left by an earlier run must not be read as answers to this one.
    for (char const* path : RESULT_PATHS) {
        FileSystem::Remove(p.Path(path));
    }
    p.ClearAnswer();
    p.running = true;
    p.WriteUse(p.enabled ? "1" : "0");
    // A missing script or one that cannot be started (su without a terminal) leaves the check
    // unavailable, which the link reports, instead of a silent "no conflict".
    if (!Exists(p.Path("data/arping.sh"))) {
        std::printf("[NET] no ./data/arping.sh: the IP conflict check is unavailable\n");
        return;
    }
    char command[256];
    // The trailing & lets the command return while the script runs on, so its status covers the
    // launch only.
    std::snprintf(command, sizeof command, "su -c 'sh ./data/arping.sh %s %s&'", RESULT_PATHS[0], RESULT_PATHS[1]);
    // Off a cabinet the command runner logs the command it skips; the log names it once.
    if (clCommandRunner::IsCabinet()) {
        std::printf("%s\n", command);
    }
    p.available = clCommandRunner::Execute(command) == 0;
    if (!p.available) {
        std::printf("[NET] ./data/arping.sh did not start: the IP conflict check is unavailable\n");
    }
}

clIPConflictChecker::~clIPConflictChecker() {
    if (m_pimpl->available) {
        // Ends the process group the script leads, and nothing else on the machine.
        clCommandRunner::Execute(KILL_COMMAND);
    }
}

// Disabling keeps the last answer and merely stops update() from reading. The use flag is left to
// start() and stop().
void clIPConflictChecker::reset(int, bool enable) {
    stPimpl& p = *m_pimpl;
    p.enabled = enable;
    if (!enable) {
        return;
    }
    p.ClearAnswer();
    std::string const address = p.owner.ipString ? p.owner.ipString() : std::string("0.0.0.0");
    for (char const* path : ADDRESS_PATHS) {
        FileSystem::Remove(p.Path(path));
        WriteLine(p.Path(path), address);
    }
}

void clIPConflictChecker::start() {
    stPimpl& p = *m_pimpl;
    p.ClearAnswer();
    p.running = true;
    p.WriteUse(p.enabled ? "1" : "0");
}

void clIPConflictChecker::stop() {
    stPimpl& p = *m_pimpl;
    p.ClearAnswer();
    p.running = false;
    p.WriteUse("0");
}

void clIPConflictChecker::clear() {
    m_pimpl->ClearAnswer();
}

void clIPConflictChecker::update() {
    stPimpl& p = *m_pimpl;
    if (!p.enabled || !p.running || !clNetTargetStore::Current().HasPlayState()) {
        return;
    }
    if (++p.callCounter < READ_INTERVAL) {
        return;
    }
    p.callCounter = 0;
    std::array<int, 6> const own = p.owner.macAddress ? p.owner.macAddress() : std::array<int, 6>{};
    // One tree showing a foreign address is enough; the second is read only when the first shows
    // none.
    bool result = CheckConflict(p.Path(RESULT_PATHS[0]), own);
    if (!result) {
        result = CheckConflict(p.Path(RESULT_PATHS[1]), own);
    }
    // With lastResult false, the readings true, true, true, true give stableCount 0, 1, 2, 3, and
    // the fourth sets conflict. A differing reading in between starts the count again, and the old
    // answer stands meanwhile.
    if (result == p.lastResult) {
        if (++p.stableCount >= CONFIRM_COUNT) {
            p.conflict = result;
            p.stableCount = 0;
        }
    } else {
        p.stableCount = 0;
    }
    p.lastResult = result;
}

bool clIPConflictChecker::isConflict() const {
    return m_pimpl->conflict;
}

bool clIPConflictChecker::isAvailable() const {
    return m_pimpl->available;
}

bool clIPConflictChecker::CheckConflict(std::string const& path, std::array<int, 6> const& own) {
    struct stat info {};
    // A file of one byte, such as a lone newline, holds no address.
    if (::stat(path.c_str(), &info) != 0 || info.st_size <= 1) {
        return false;
    }
    std::ifstream file(path);
    if (!file || file.peek() == std::ifstream::traits_type::eof()) {
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() > 127) {
            line.resize(127);
        }
        clMacAddress const mac(line);
        if (!mac.isValid()) {
            return false;
        }
        for (size_t i = 0; i < 6; ++i) {
            // One differing byte makes the address foreign. Lines equal to own are passed over, so
            // a later line can still report a conflict.
            if (mac.getAddress()[i] != static_cast<uint8_t>(own[i])) {
                return true;
            }
        }
    }
    return false;
}
