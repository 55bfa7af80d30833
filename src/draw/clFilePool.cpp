/*
 * Keeps checked files in memory, one entry per path string, and counts the users of each. Both
 * acquire and load end in enter, which runs the checker and adds the entry with one user; for a
 * path already held, acquire adds a user while load returns false. Users are given back through
 * releaseBuffer or free, and dropUser erases the entry with its last one. The outcome of the
 * latest read or check stays in m_lastCheck, from which report builds its log line.
 */
#include "draw/clFilePool.h"

#include "common/clReportOnce.h"
#include "common/clFileCacheLookup.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shared by all pools, which is why the key in report begins with the pool's kind.
clReportOnce s_reported;

}  // namespace

int clFilePool::find(char const* path) const {
    if (path == nullptr) {
        return -1;
    }
    // Paths are compared as plain strings, so a.bin and ./a.bin would be two entries. A returned
    // index holds until the next erase, which moves later entries down.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].path == path) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int clFilePool::acquire(char const* path) {
    if (path == nullptr) {
        return -1;
    }
    int const found = find(path);
    if (found >= 0) {
        ++m_entries[static_cast<size_t>(found)].users;
        return found;
    }
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t size = 0;
    clByteView const cached = clFileCacheLookup::Find(path);
    if (cached.data() != nullptr) {
        size = cached.size();
        // The cached bytes are copied, so the entry owns its memory whatever becomes of the cache.
        // An empty file still allocates one byte, while size stays 0.
        buffer.reset(new uint8_t[size > 0 ? size : 1]);
        std::memcpy(buffer.get(), cached.data(), size);
    } else if (!readFile(path, buffer, size)) {
        report(path);
        return -1;
    }
    return enter(path, buffer, size);
}

void clFilePool::releaseBuffer(uint8_t const* buffer) {
    if (buffer == nullptr) {
        return;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The buffer's address stays the same when entries move within the vector, unlike an
        // index. An unknown pointer changes nothing.
        if (m_entries[i].buffer.get() == buffer) {
            dropUser(static_cast<int>(i));
            return;
        }
    }
}

bool clFilePool::load(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size) {
    // A path already held gives false and adds no user, so such a call must not be paired with a
    // free.
    if (path == nullptr || !buffer || find(path) >= 0) {
        return false;
    }
    return enter(path, buffer, size) >= 0;
}

bool clFilePool::load(char const* path) {
    if (path == nullptr || find(path) >= 0) {
        return false;
    }
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t size = 0;
    // Goes straight to the disk, without the file cache lookup that acquire makes first.
    if (!readFile(path, buffer, size)) {
        report(path);
        return false;
    }
    return enter(path, buffer, size) >= 0;
}

void clFilePool::free(char const* path) {
    int const index = find(path);
    // An unknown or null path is ignored. One call takes back one user, so a shared entry stays.
    if (index >= 0) {
        dropUser(index);
    }
}

void clFilePool::reserve(int count) {
    if (count > 0 && static_cast<size_t>(count) > m_entries.size()) {
        m_entries.reserve(static_cast<size_t>(count));
    }
}

bool clFilePool::dumpFile(char const* fileName) const {
    FILE* const out = std::fopen(fileName, "w");
    if (out == nullptr) {
        return false;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        std::fprintf(out, "count %zu : %s\n", i, m_entries[i].path.c_str());
    }
    // Buffered text may reach the disk only at the close, so its result decides success.
    return std::fclose(out) == 0;
}

int clFilePool::enter(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t size) {
    m_lastCheck = m_checker(clByteView(buffer.get(), size));
    // Comes before the verdict is used, since an accepted file can have a finding too, such as
    // unnamed textures.
    report(path);
    if (!m_lastCheck.accepted) {
        return -1;
    }
    stFilePoolEntry entry;
    entry.path = path;
    // Ownership moves only after acceptance; on refusal the caller's buffer is untouched.
    entry.buffer = std::move(buffer);
    entry.size = size;
    entry.root = m_lastCheck.root;
    entry.users = 1;
    m_entries.push_back(std::move(entry));
    return static_cast<int>(m_entries.size()) - 1;
}

bool clFilePool::readFile(char const* path, std::unique_ptr<uint8_t[]>& buffer, uint32_t& size) {
    m_lastCheck = stModelFileCheck();
    // Set ahead of the first step that can fail, so an early return already carries its reason.
    // After a successful read, enter replaces it.
    m_lastCheck.error = enModelFileError::UNREADABLE;
    FILE* const in = std::fopen(path, "rb");
    if (in == nullptr) {
        return false;
    }
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    long const length = ok ? std::ftell(in) : -1;
    ok = ok && length >= 0 && std::fseek(in, 0, SEEK_SET) == 0;
    // Must precede both the allocation and the narrowing of length to 32 bits.
    if (ok && static_cast<unsigned long>(length) > clModelFileCheck::MAX_FILE_SIZE) {
        m_lastCheck.error = enModelFileError::TOO_LARGE;
        ok = false;
    }
    if (ok) {
        size = static_cast<uint32_t>(length);
        buffer.reset(new uint8_t[size > 0 ? size : 1]);
        // A short read counts as a failure, and the partly filled buffer is dropped below.
        ok = std::fread(buffer.get(), 1, size, in) == size;
    }
    std::fclose(in);
    if (!ok) {
        buffer.reset();
        size = 0;
    }
    return ok;
}

void clFilePool::dropUser(int index) {
    stFilePoolEntry& entry = m_entries[static_cast<size_t>(index)];
    if (--entry.users <= 0) {
        // Frees the buffer and shifts later entries: with three entries, dropping index 0 turns 1
        // and 2 into 0 and 1.
        m_entries.erase(m_entries.begin() + index);
    }
}

// Says what the last check found about path: a refusal, a head that gives the file no root, or
// textures that have no name and are drawn without. Once per file and finding.
void clFilePool::report(char const* path) const {
    stModelFileCheck const& check = m_lastCheck;
    std::string finding;
    if (check.error != enModelFileError::NONE) {
        char at[32];
        std::snprintf(at, sizeof at, " (at offset %u)", static_cast<unsigned>(check.at));
        bool const located = check.error != enModelFileError::UNREADABLE && check.error != enModelFileError::TOO_LARGE &&
                             check.error != enModelFileError::TOO_SHORT && check.error != enModelFileError::BAD_HEAD;
        finding = std::string(check.accepted ? "entered without a root: " : "refused: ") +
                  clModelFileCheck::ErrorText(check.error) + (located ? at : "");
    } else if (check.unnamedTextures > 0) {
        // Three unnamed textures starting at 2 give "texture 2 has no name (and 2 more): drawn
        // without it".
        finding = "texture " + std::to_string(check.firstUnnamedTexture) + " has no name" +
                  (check.unnamedTextures > 1 ? " (and " + std::to_string(check.unnamedTextures - 1) + " more)" : "") +
                  ": drawn without it";
    }
    // The finding is part of the key, so a file that fails for a new reason gets a new line.
    if (!finding.empty() && s_reported.first(std::string(m_kind) + '\n' + path + '\n' + finding)) {
        std::fprintf(stderr, "[%s] %s: %s\n", m_kind, path, finding.c_str());
    }
}
