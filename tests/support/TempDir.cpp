#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace {

// Every directory's name carries the process that made it: a test process killed by its time-out
// (or any signal) never runs its destructors, and the next test process removes what it left.
std::string const PREFIX = "game-test-p";

bool processIsGone(pid_t const pid) {
    // EPERM: the process lives under another user; only ESRCH says it no longer exists.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The process whose directory this is, or 0 when the name is not one of ours.
pid_t ownerOf(std::string const& name) {
    if (name.compare(0, PREFIX.size(), PREFIX) != 0) return 0;
    std::string const rest = name.substr(PREFIX.size());
    std::size_t const dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) return 0;
    std::string const digits = rest.substr(0, dash);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

void removeDirectoriesOfGoneProcesses(fs::path const& root) {
    boost::system::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (processIsGone(ownerOf(it->path().filename().string()))) {
            boost::system::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

}  // namespace

TempDir::TempDir() {
    fs::path const root = fs::temp_directory_path();
    removeDirectoriesOfGoneProcesses(root);
    fs::path const path =
        root / fs::unique_path(PREFIX + std::to_string(::getpid()) + "-%%%%-%%%%-%%%%");
    fs::create_directories(path);
    m_path = path.string();
}

TempDir::~TempDir() {
    boost::system::error_code ignored;
    fs::remove_all(m_path, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(std::string const& path)
    : m_previous(fs::current_path().string()) {
    fs::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    boost::system::error_code ignored;
    fs::current_path(m_previous, ignored);
}
