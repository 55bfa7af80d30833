/*
 * Wraps POSIX file calls and boost::filesystem so that failures come back as results. Find
 * compiles its pattern and passes one result vector down the recursive walk of FindInto. Copy
 * reads the whole source with ReadFile and stores it with WriteSynced, which sends its bytes
 * through WriteAll. No state is kept between calls.
 */
#include "common/clFileSystem.h"

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace FileSystem {

namespace {

std::string JoinPath(std::string const& directory, std::string const& name) {
    if (!directory.empty() && directory.back() == '/') {
        return directory + name;
    }
    return directory + "/" + name;
}

// Appends to `found`; false when a file-system error ended the walk.
bool FindInto(std::string const& directory, boost::regex const& pattern, bool recursive,
              std::vector<std::string>& found) {
    try {
        for (fs::directory_iterator it(directory), end; it != end; ++it) {
            std::string const path = JoinPath(directory, it->path().filename().string());
            // The status follows symbolic links, so a link to a directory is treated as a
            // directory and is not reported as a file.
            if (fs::is_directory(it->status())) {
                // A failure below ends the outer walks too, while the paths already gathered stay
                // in found.
                if (recursive && !FindInto(path, pattern, recursive, found)) {
                    return false;
                }
                continue;
            }
            // The search runs over the joined path, not just the name, so an unanchored pattern
            // can also match in the directory part.
            if (boost::regex_search(path, pattern)) {
                found.push_back(path);
            }
        }
    } catch (fs::filesystem_error const& error) {
        std::clog << "error what " << error.what() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

bool ReadFile(std::string const& path, std::string& content) {
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::string bytes;
    struct stat info {};
    // The size only reserves memory. The loop below reads until read returns 0, so a file that
    // reports size 0 or grows meanwhile is still read to its end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    // Read errors count (a stream would take a directory's EISDIR for an empty file).
    bool ok = true;
    char block[65536];
    for (;;) {
        ssize_t const n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (ok) {
        // The caller's string is replaced only after a complete read.
        content = std::move(bytes);
    }
    return ok;
}

bool WriteAll(int fd, char const* data, std::size_t size) {
    while (size > 0) {
        ssize_t const written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;
        }
        // After a partial write the rest is sent: if 4 of 10 bytes were taken, the next call
        // starts at byte 4 with 6 left.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::vector<std::string> Find(std::string const& directory, std::string const& pattern, bool recursive) {
    std::vector<std::string> found;
    boost::regex expression;
    try {
        expression.assign(pattern);
    } catch (boost::regex_error const&) {
        return found;
    }
    FindInto(directory, expression, recursive, found);
    return found;
}

bool Copy(std::string const& source, std::string const& destination, bool overwrite) {
    if (!overwrite && std::ifstream(destination, std::ios::in | std::ios::binary).is_open()) {
        return false;
    }
    // The source is read completely before the destination is opened and truncated. A failed read
    // therefore leaves the destination as it was, and copying a file onto itself does not lose its
    // content.
    std::string content;
    if (!ReadFile(source, content)) {
        return false;
    }
    return WriteSynced(destination, content);
}

bool WriteSynced(std::string const& path, std::string const& content) {
    // O_TRUNC drops the old content before the first new byte is stored, so a failure after this
    // point leaves an empty or partial file, not the old one.
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool const written = WriteAll(fd, content.data(), content.size());
    // The descriptor is closed even after a failed write, and an error reported by close makes the
    // whole call fail.
    bool const closed = ::close(fd) == 0;
    return written && closed;
}

bool Rename(std::string const& from, std::string const& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool Remove(std::string const& path) {
    // The error_code form reports through error instead of throwing, and a missing file sets no
    // error.
    boost::system::error_code error;
    fs::remove(path, error);
    return !error;
}

bool Mkdir(std::string const& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    return ::mkdir(path.c_str(), 0777) == 0;
}

// "data/save/a.bin" gives "data/save" and "a.bin"; a bare "a.bin" gives an empty parent.
std::pair<std::string, std::string> SplitPath(std::string const& path) {
    fs::path const p(path);
    return {p.parent_path().string(), p.filename().string()};
}

void Sync() {
    ::sync();
}

}  // namespace FileSystem
