// The operations of clFileSaveSystem that work on a save-file name in both trees at once.
#include "common/clFileSaveSystem.h"

#include "common/clFileSystem.h"

#include <set>

namespace {

bool l_save_flag = false;

bool IsValidCopy(int tree, std::string const& name) {
    std::string body;
    return clFileSaveSystem::ReadCopy(tree, name, body);
}

}  // namespace

// A removal takes the write lock like every write: a write of the same name (the save worker's,
// for a received player) then either lands before it and is removed, or after it whole, never
// with one copy removed under its feet.
bool clFileSaveSystem::remove(std::string const& name) {
    if (name.empty()) {
        return true;
    }
    std::unique_lock<std::mutex> const lock = LockWrites(name);
    bool const primary = FileSystem::Remove(TreePath(0) + name);
    bool const mirror = FileSystem::Remove(TreePath(1) + name);
    return primary && mirror;
}

bool clFileSaveSystem::remove(clFileSaveSystem const& file) {
    if (!file.isOpen() || file.m_name.empty()) {
        return false;
    }
    return remove(file.m_name, file.getBackupNo());
}

bool clFileSaveSystem::remove(std::string const& name, int copyNo) {
    if (name.empty() || (copyNo != 0 && copyNo != 1)) {
        return false;
    }
    std::unique_lock<std::mutex> const lock = LockWrites(name);
    return FileSystem::Remove(TreePath(copyNo) + name);
}

// A file present in both trees is listed once, by its "save0/" path; one only in "save1/" by its
// "save1/" path. The trees are compared by the exact path below the directory.
std::vector<std::string> clFileSaveSystem::getFileLists(std::string const& directory, std::string const& pattern) {
    std::string const root0 = TreePath(0) + directory;
    std::string const root1 = TreePath(1) + directory;
    std::vector<std::string> result = FileSystem::Find(root0, pattern, true);
    std::set<std::string> inPrimary;
    for (std::string const& path : result) {
        inPrimary.insert(path.size() > root0.size() ? path.substr(root0.size()) : std::string());
    }
    for (std::string const& path : FileSystem::Find(root1, pattern, true)) {
        std::string const relative = path.size() > root1.size() ? path.substr(root1.size()) : std::string();
        if (inPrimary.count(relative) == 0) {
            result.push_back(path);
        }
    }
    return result;
}

// The source is read before anything is created, so a source that cannot be read leaves nothing
// behind. Each copy is replaced whole under the write lock, through a temporary file of its own:
// a write of the same name on the save worker, or a file someone left at the name + ".tmp", can
// neither be overwritten by this copy nor mix with it.
bool clFileSaveSystem::copy(std::string* resultPath, std::string const& source, std::string const& destination,
                            bool toBoth, bool addCheckSum, bool sourceIsSave, bool throughTemp) {
    std::string content;
    if (sourceIsSave) {
        clFileSaveSystem file(source, std::ios_base::in | std::ios_base::binary);
        if (!file.isOpen()) {
            return false;
        }
        content = file.m_buffer.str();
        file.close();
    } else if (!FileSystem::ReadFile(TreePath(0) + source, content) && !FileSystem::ReadFile(TreePath(1) + source, content)) {
        return false;
    }
    std::string const bytes = addCheckSum ? Frame(content) : content;
    std::unique_lock<std::mutex> const lock = LockWrites(destination);
    bool result = false;
    if (throughTemp && toBoth) {
        std::string const mirror = TreePath(1) + destination;
        std::string const primary = TreePath(0) + destination;
        bool const mirrorCopied = ReplaceCopy(mirror, bytes) == 0;
        if (mirrorCopied && resultPath != nullptr) {
            *resultPath = mirror;
        }
        bool const primaryCopied = ReplaceCopy(primary, bytes) == 0;
        if (primaryCopied && resultPath != nullptr) {
            *resultPath = primary;
        }
        result = primaryCopied || mirrorCopied;
    } else {
        for (int tree = 0; tree < 2 && !result; ++tree) {
            std::string const target = TreePath(tree) + destination;
            if (ReplaceCopy(target, bytes) == 0) {
                result = true;
                if (resultPath != nullptr) {
                    *resultPath = target;
                }
            }
        }
    }
    return result;
}

bool clFileSaveSystem::copyFromData(std::string const& sourcePath, std::string const& name) {
    std::string content;
    if (!FileSystem::ReadFile(sourcePath, content)) {
        return false;
    }
    std::string const bytes = Frame(content);
    std::unique_lock<std::mutex> const lock = LockWrites(name);
    return ReplaceCopy(TreePath(0) + name, bytes) == 0 && ReplaceCopy(TreePath(1) + name, bytes) == 0;
}

bool clFileSaveSystem::isBreak(std::string const& name) {
    return !IsValidCopy(0, name) && !IsValidCopy(1, name);
}

// One broken or missing copy is replaced by the valid one. The check and the repair run under the
// write lock, so a write of the same name (the save worker's, for a received player) never falls
// between them, and the repaired copy is replaced whole through a temporary file of its own.
bool clFileSaveSystem::marge(std::string const& name) {
    std::unique_lock<std::mutex> const lock = LockWrites(name);
    bool const valid0 = IsValidCopy(0, name);
    bool const valid1 = IsValidCopy(1, name);
    if (valid0 != valid1) {
        int const from = valid0 ? 0 : 1;
        int const to = valid0 ? 1 : 0;
        std::string bytes;
        if (!FileSystem::ReadFile(TreePath(from) + name, bytes) || ReplaceCopy(TreePath(to) + name, bytes) != 0) {
            return false;
        }
    }
    return IsValidCopy(0, name) || IsValidCopy(1, name);
}

bool clFileSaveSystem::isSave() {
    return l_save_flag;
}

void clFileSaveSystem::clearSaveFlag() {
    l_save_flag = false;
}
