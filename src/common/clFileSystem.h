#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Plain-file helpers used by the save trees, the data-size scan, the test mode and the network
// code. Paths are strings with "/" separators. None of them throws: every failure is a result.
namespace FileSystem {

// Every non-directory entry under `directory` whose path text contains a match of the regular
// expression `pattern`, in directory-reading order (not sorted). A file-system error ends the walk
// with an "error what ..." line on std::clog and returns what was found; a bad pattern finds nothing.
std::vector<std::string> Find(std::string const& directory, std::string const& pattern, bool recursive);

// The whole content of a file, read as bytes. False, with content unchanged, when it cannot be
// opened or a read fails (a directory, for one).
bool ReadFile(std::string const& path, std::string& content);

// Writes all size bytes to the descriptor, going on after partial writes and interruptions. False
// on a write error or a write that makes no progress.
bool WriteAll(int fd, char const* data, std::size_t size);

// Copies the whole file with synchronous writes, so the destination is on disk when this returns.
// False when the source cannot be read, the destination exists and `overwrite` is false, or the
// destination cannot be fully written (a short write is a failure; what was written stays).
bool Copy(std::string const& source, std::string const& destination, bool overwrite);

// Creates or truncates the file and writes content with synchronous writes, so that it is on disk
// (and a device pulled too early is seen as a failure) when this returns true.
bool WriteSynced(std::string const& path, std::string const& content);

// The platform rename: atomic replacement of `to` within one file system.
bool Rename(std::string const& from, std::string const& to);

// Removes a file or an empty directory. True when nothing of that name exists afterwards (also
// when nothing existed); false when the removal or the query failed.
bool Remove(std::string const& path);

// Makes sure a directory of that name exists (no parents are made). True when something of that
// name exists already or the directory was made.
bool Mkdir(std::string const& path);

// The parent part and the last component ("." for a path ending in "/").
std::pair<std::string, std::string> SplitPath(std::string const& path);

// Flushes every file system's pending writes to disk (sync(2)).
void Sync();

}  // namespace FileSystem
