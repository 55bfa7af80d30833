#include "support/TempDir.h"

#include <boost/filesystem.hpp>

#include <stdexcept>

namespace fs = boost::filesystem;

TempDir::TempDir() {
    fs::path const path = fs::temp_directory_path() / fs::unique_path("game-test-%%%%-%%%%-%%%%");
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
