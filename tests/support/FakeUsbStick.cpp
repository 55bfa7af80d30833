/*
 * Plays the shell for the export's mount, unmount and remove commands, telling them apart by their
 * prefixes. A mount adds its directory to m_attached and an unmount looks it up there, so the two
 * must name the same place once Place has trimmed them. Since the mounts are real, Run belongs
 * inside the body given to RunInOwnMountNamespace.
 */
#include "support/FakeUsbStick.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Compared literally: a command spelled differently is recorded and answered with 0, but does
// nothing.
constexpr char const* MOUNT = "sudo mount -t vfat -o defaults,uid=arcade /dev/sdb1 ";
constexpr char const* UNMOUNT = "sudo umount ";

// "./save0/usb_csv/\n" and "save0/usb_csv/" name the same place.
std::string Place(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '/')) text.pop_back();
    if (text.compare(0, 2, "./") == 0) text.erase(0, 2);
    return text;
}

bool StartsWith(std::string const& text, char const* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

constexpr char const* REMOVE = "sudo rm -f ";

// Expands the pattern with glob because no shell is involved. A pattern without matches removes
// nothing.
void RemoveMatching(std::string pattern) {
    while (!pattern.empty() && pattern.back() == '\n') pattern.pop_back();
    glob_t found{};
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) ::unlink(found.gl_pathv[i]);
    }
    ::globfree(&found);
}

}  // namespace

FakeUsbStickRunner::FakeUsbStickRunner(emMount mode, std::string snapshot, std::string size)
    : m_mode(mode), m_snapshot(std::move(snapshot)), m_size(std::move(size)) {}

void FakeUsbStickRunner::Seed(std::string const& name, std::string const& content) {
    m_seed.emplace_back(name, content);
}

int FakeUsbStickRunner::Run(std::string const& command) {
    m_commands.push_back(command);
    if (StartsWith(command, MOUNT)) {
        std::string const point = Place(command.substr(std::char_traits<char>::length(MOUNT)));
        switch (m_mode) {
            case REFUSE:
                return 1;
            case NO_SHELL:
                return -1;
            case PLAIN:
                return 0;
            case ATTACH:
            case STUCK:
                if (::mount("tmpfs", point.c_str(), "tmpfs", 0, ("size=" + m_size).c_str()) != 0) return 32;
                m_attached.push_back(point);
                // Written after the mount, so the files land on the stick and not in the directory
                // beneath it.
                for (auto const& [name, content] : m_seed) {
                    std::ofstream(point + "/" + name, std::ios::binary) << content;
                }
                return 0;
        }
    }
    if (StartsWith(command, UNMOUNT)) {
        std::string const point = Place(command.substr(std::char_traits<char>::length(UNMOUNT)));
        auto const found = std::find(m_attached.begin(), m_attached.end(), point);
        if (found == m_attached.end()) return 32;  // not mounted
        std::error_code error;
        // Copied before the unmount, which destroys a tmpfs's contents. Passing error keeps a
        // failed copy from throwing, and the unmount goes on.
        std::filesystem::copy(point, m_snapshot,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              error);
        // The entry stays in m_attached, so a repeated unmount gets this far again.
        if (m_mode == STUCK) return 32;
        if (::umount2(point.c_str(), 0) != 0) return 32;
        m_attached.erase(found);
        return 0;
    }
    if (StartsWith(command, REMOVE)) {
        RemoveMatching(command.substr(std::char_traits<char>::length(REMOVE)));
    }
    return 0;
}

// The body runs in a copy of the process: what it changes in memory is lost to the caller, and
// just the low eight bits of its result come back.
int RunInOwnMountNamespace(std::function<int()> const& body) {
    pid_t const child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        // Making the tree private stops mounts in the child from spreading to the parent's
        // namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(NOT_POSSIBLE);
        }
        ::_exit(body());
    }
    int status = 0;
    // A child ended by a signal has no exit code.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
