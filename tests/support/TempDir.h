#pragma once

#include <string>

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes. Tests that write files work inside one, never in the source tree. Its name
// carries the process that made it; making one removes the directories of processes that no
// longer exist (a case killed by its time-out runs no destructor).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    std::string const& path() const { return m_path; }
    std::string file(std::string const& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
};

// Changes the working directory for the lifetime of the object: the game reads ./data and writes
// ./save0 and ./save1 relative to it.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(std::string const& path);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(ScopedWorkingDirectory const&) = delete;
    ScopedWorkingDirectory& operator=(ScopedWorkingDirectory const&) = delete;

private:
    std::string m_previous;
};
