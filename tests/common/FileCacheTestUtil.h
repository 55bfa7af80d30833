#pragma once

#include "common/clFileCacheManager.h"
#include "common/clFileSizeManager.h"

#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// Shared by the file-cache tests: files in a temporary working directory and a cache made for the
// test and destroyed with it.
namespace filecachetest {

inline void WriteBytes(std::string const& path, std::string const& bytes) {
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// size bytes that differ from position to position, so a misplaced piece shows.
inline std::string Pattern(std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

inline std::string Bytes(clByteView view) {
    return std::string(reinterpret_cast<char const*>(view.data()), view.size());
}

// Polls until done() or a generous deadline; the loader wakes every few milliseconds.
inline bool WaitUntil(std::function<bool()> const& done, int seconds = 10) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A temporary working directory with a file-size table and a file cache that live as long as the
// fixture.
class FileCacheFixture {
public:
    FileCacheFixture() : m_cwd(m_dir.path()) {
        new clFileSizeManager();
        new clFileCacheManager();
    }
    ~FileCacheFixture() {
        clFileCacheManager::destroyInstance();
        clFileSizeManager::destroyInstance();
    }

    clFileCacheManager& cache() { return *clFileCacheManager::getInstance(); }
    void write(std::string const& relative, std::string const& bytes) { WriteBytes(m_dir.file(relative), bytes); }
    std::string file(std::string const& relative) const { return m_dir.file(relative); }

    bool waitLoaded() {
        return WaitUntil([this] { return cache().getLoadWaitCount() == 0; });
    }

private:
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
};

}  // namespace filecachetest
