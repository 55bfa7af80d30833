#pragma once

// Helpers shared by the save-file tests: a working directory with empty "save0/" and "save1/"
// trees, and plain reads and writes of the copies behind the save system's back.

#include "common/clFileSaveSystem.h"
#include "support/TempDir.h"

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace savetest {

inline void WriteRaw(std::string const& path, std::string const& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadRaw(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(std::string const& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The temporary files of name present in tree ("save0/" or "save1/"): the fixed name + ".tmp" and
// every name + "." ... ".tmp" a write may use.
inline std::vector<std::string> TemporaryFiles(std::string const& tree, std::string const& name) {
    std::string const path = tree + name;
    std::string::size_type const slash = path.rfind('/');
    std::string const directory = path.substr(0, slash);
    std::string const base = path.substr(slash + 1);
    std::vector<std::string> found;
    DIR* const listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return found;
    }
    while (dirent const* const entry = ::readdir(listing)) {
        std::string const entryName = entry->d_name;
        if (entryName.size() >= base.size() + 4 && entryName.compare(0, base.size() + 1, base + ".") == 0 &&
            entryName.compare(entryName.size() - 4, 4, ".tmp") == 0) {
            found.push_back(directory + "/" + entryName);
        }
    }
    ::closedir(listing);
    return found;
}

inline bool AnyTemporaryFile(std::string const& name) {
    return !TemporaryFiles("save0/", name).empty() || !TemporaryFiles("save1/", name).empty();
}

// Stores body as a save file the ordinary way; true when the write reported success.
inline bool Save(std::string const& name, std::string const& body) {
    clFileSaveSystem file(name, "wb");
    if (!file.isOpen()) {
        return false;
    }
    file.write(body.data(), 1, body.size());
    file.close();
    return !file.isError();
}

// Loads a save file; false when no valid copy exists.
inline bool Load(std::string const& name, std::string& body, int* backupNo = nullptr) {
    clFileSaveSystem file(name, "rb");
    if (!file.isOpen()) {
        return false;
    }
    file.seek(0, 2);
    long const size = file.tell();
    file.seek(0, 0);
    body.assign(static_cast<std::size_t>(size), '\0');
    if (size > 0 && file.read(&body[0], 1, body.size()) != body.size()) {
        return false;
    }
    if (backupNo != nullptr) {
        *backupNo = file.getBackupNo();
    }
    return true;
}

// A temporary working directory holding empty save trees.
class SaveTrees {
public:
    SaveTrees() : m_cwd(m_dir.path()) {
        ::mkdir("save0", 0777);
        ::mkdir("save1", 0777);
    }
    std::string const& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    ScopedWorkingDirectory m_cwd;
};

}  // namespace savetest
