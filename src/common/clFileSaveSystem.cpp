#include "common/clFileSaveSystem.h"

#include "common/CheckSum.h"
#include "common/clCSVObject.h"
#include "common/clFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

constexpr std::size_t kFrameSize = 4;

void PutU16(std::string& out, unsigned int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

unsigned int GetU16(std::string const& in, std::size_t offset) {
    return static_cast<unsigned int>(static_cast<unsigned char>(in[offset])) |
           (static_cast<unsigned int>(static_cast<unsigned char>(in[offset + 1])) << 8);
}

// A rename is durable only once the directory holding the new entry is on disk.
void SyncDirectoryOf(std::string const& path) {
    std::string::size_type const slash = path.rfind('/');
    std::string const directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    int const fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::mutex& WriteLock() {
    static std::mutex lock;
    return lock;
}

// Set by tests on their own thread, read by whichever thread writes.
std::atomic<clFileSaveSystem::BeforeReplaceHook> s_beforeReplace{nullptr};
std::atomic<clFileSaveSystem::WriteFaultHook> s_writeFault{nullptr};
std::atomic<clFileSaveSystem::UnderWriteLockHook> s_underWriteLock{nullptr};
std::atomic<clFileSaveSystem::SaveStepHook> s_saveStep{nullptr};

void PassStep(clFileSaveSystem::emSaveStep step, std::string const& copy) {
    if (clFileSaveSystem::SaveStepHook const hook = s_saveStep.load(); hook != nullptr) {
        hook(step, copy);
    }
}

// Creates a temporary file beside `path` that no other write holds: `path` + "." + a suffix that
// is unique within this process and against every file already there (O_EXCL), + ".tmp". Returns
// the open descriptor (or -1) and the name in `temporary`.
int CreateTemporary(std::string const& path, std::string& temporary) {
    static std::atomic<unsigned long> s_counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + "." + std::to_string(::getpid()) + "-" + std::to_string(++s_counter) +
                    clFileSaveSystem::TmpExt;
        int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// True for the temporary files a write of `base` leaves when its process dies:
// `base` + ".<pid>-<n>.tmp" of another process. Any other name beside it (`base` + ".tmp"
// included) is not a write's and stays.
bool IsStaleTemporary(std::string const& entry, std::string const& base, std::string const& ownPid) {
    std::string const ext(clFileSaveSystem::TmpExt);
    if (entry.size() <= base.size() + 1 + ext.size() || entry.compare(0, base.size() + 1, base + ".") != 0 ||
        entry.compare(entry.size() - ext.size(), ext.size(), ext) != 0) {
        return false;
    }
    std::string const middle = entry.substr(base.size() + 1, entry.size() - base.size() - 1 - ext.size());
    std::string::size_type const dash = middle.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos) {
        return false;
    }
    return middle.substr(0, dash) != ownPid;
}

// Removes what killed writes of `path` left beside it. Runs under the write lock, so no write of
// this process holds any of them.
void RemoveStaleTemporaries(std::string const& path) {
    std::string::size_type const slash = path.rfind('/');
    std::string const directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string const base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string const ownPid = std::to_string(::getpid());
    DIR* const listing = ::opendir(directory.c_str());
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (dirent const* const entry = ::readdir(listing)) {
        if (IsStaleTemporary(entry->d_name, base, ownPid)) {
            stale.push_back(directory + "/" + entry->d_name);
        }
    }
    ::closedir(listing);
    for (std::string const& name : stale) {
        ::unlink(name.c_str());
    }
}

// Writes `content` into a temporary file of its own beside `path`, puts it on disk and renames it
// over `path`: the copy at `path` is the old file or the new one at every instant, never a partial
// one, whatever other writes of the same name do meanwhile. A failure removes the temporary file,
// leaves `path` as it was and returns the first system error seen (EIO when the system gave none);
// 0 on success.
int ReplaceAtomically(std::string const& path, std::string const& content) {
    if (clFileSaveSystem::WriteFaultHook const fault = s_writeFault.load(); fault != nullptr) {
        if (int const error = fault(path); error != 0) {
            return error;
        }
    }
    std::string temporary;
    int const fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        return errno != 0 ? errno : EIO;
    }
    using emSaveStep = clFileSaveSystem::emSaveStep;
    PassStep(emSaveStep::TEMPORARY_CREATED, path);
    int failure = 0;
    auto const note = [&failure](bool ok) {
        if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
    };
    errno = 0;
    note(FileSystem::WriteAll(fd, content.data(), content.size()));
    PassStep(emSaveStep::CONTENT_WRITTEN, path);
    errno = 0;
    note(::fsync(fd) == 0);
    PassStep(emSaveStep::CONTENT_SYNCED, path);
    errno = 0;
    note(::close(fd) == 0);
    PassStep(emSaveStep::TEMPORARY_CLOSED, path);
    if (clFileSaveSystem::BeforeReplaceHook const hook = s_beforeReplace.load(); failure == 0 && hook != nullptr) {
        hook(temporary, path);
    }
    if (failure == 0) {
        errno = 0;
        note(::rename(temporary.c_str(), path.c_str()) == 0);
    }
    if (failure == 0) {
        PassStep(emSaveStep::RENAMED, path);
        SyncDirectoryOf(path);
        PassStep(emSaveStep::DIRECTORY_SYNCED, path);
        return 0;
    }
    ::unlink(temporary.c_str());
    return failure;
}

// The name a write's temporary file stands beside: the entry without its ".<pid>-<n>.tmp".
std::string WrittenNameOf(std::string const& entry) {
    std::string const ext(clFileSaveSystem::TmpExt);
    if (entry.size() <= ext.size()) {
        return std::string();
    }
    std::string::size_type const dot = entry.rfind('.', entry.size() - ext.size() - 1);
    return dot == std::string::npos ? std::string() : entry.substr(0, dot);
}

// A primary copy that failed its check is named and written again from the mirror at once, so
// that the data does not rest on one copy until its next save.
void RepairPrimary(std::string const& name) {
    std::string const primary = clFileSaveSystem::TreePath(0) + name;
    bool const present = ::access(primary.c_str(), F_OK) == 0;
    std::string body;
    bool const repaired = clFileSaveSystem::marge(name) && clFileSaveSystem::ReadCopy(0, name, body);
    std::printf("[SAVE] %s is %s: %s%s is used%s\n", primary.c_str(), present ? "damaged" : "missing",
                clFileSaveSystem::TreePath(1).c_str(), name.c_str(),
                repaired ? " and written over it" : ", but it cannot be written over it");
}

}  // namespace

void clFileSaveSystem::RemoveDeadTemporaries(std::string const& directory) {
    std::string const ownPid = std::to_string(::getpid());
    std::lock_guard<std::mutex> const lock(WriteLock());
    for (int tree = 0; tree < 2; ++tree) {
        for (std::string const& path : FileSystem::Find(TreePath(tree) + directory, "\\.tmp$", true)) {
            std::string::size_type const slash = path.rfind('/');
            std::string const entry = slash == std::string::npos ? path : path.substr(slash + 1);
            std::string const base = WrittenNameOf(entry);
            if (!base.empty() && IsStaleTemporary(entry, base, ownPid)) {
                ::unlink(path.c_str());
            }
        }
    }
}

clFileSaveSystem::clFileSaveSystem()
    : m_buffer(std::ios_base::in | std::ios_base::out | std::ios_base::binary),
      m_mode(),
      m_backupNo(-1),
      m_open(false),
      m_final(true),
      m_error(false),
      m_noSpace(false) {}

clFileSaveSystem::clFileSaveSystem(std::string const& name, char const* modeLetters, bool finalFlag)
    : clFileSaveSystem() {
    open(name, modeLetters, finalFlag);
}

clFileSaveSystem::clFileSaveSystem(std::string const& name, std::ios_base::openmode mode, bool finalFlag)
    : clFileSaveSystem() {
    open(name, mode, finalFlag);
}

clFileSaveSystem::~clFileSaveSystem() {
    if (m_open && isWriteMode()) {
        closeWrite(false);
    }
}

std::ios_base::openmode clFileSaveSystem::ModeFromLetters(char const* letters) {
    std::ios_base::openmode mode{};
    if (letters == nullptr) {
        return mode;
    }
    std::string const text(letters);
    if (text.find('r') != std::string::npos) {
        mode |= std::ios_base::in;
    } else if (text.find('w') != std::string::npos) {
        mode |= std::ios_base::out;
    }
    if (text.find('a') != std::string::npos) {
        mode |= std::ios_base::app;
    }
    if (text.find('b') != std::string::npos) {
        mode |= std::ios_base::binary;
    }
    return mode;
}

bool clFileSaveSystem::open(std::string const& name, char const* modeLetters, bool finalFlag) {
    return open(name, ModeFromLetters(modeLetters), finalFlag);
}

bool clFileSaveSystem::open(std::string const& name, std::ios_base::openmode mode, bool finalFlag) {
    bool const in = (mode & std::ios_base::in) != 0;
    bool const out = (mode & std::ios_base::out) != 0;
    if (!in && !out) {
        return false;
    }
    m_final = finalFlag;
    m_noSpace = false;
    bool const result = out ? openOutput(name, mode, true) : openInput(name, mode);
    m_error = !result;
    return result;
}

bool clFileSaveSystem::openWriteNoCheck(std::string const& name, char const* modeLetters, bool finalFlag) {
    return openWriteNoCheck(name, ModeFromLetters(modeLetters), finalFlag);
}

bool clFileSaveSystem::openWriteNoCheck(std::string const& name, std::ios_base::openmode mode, bool finalFlag) {
    if ((mode & std::ios_base::out) == 0) {
        return false;
    }
    m_final = finalFlag;
    m_noSpace = false;
    bool const result = openOutput(name, mode, false);
    m_error = !result;
    return result;
}

bool clFileSaveSystem::close() {
    if (!m_open) {
        return false;
    }
    bool result = true;
    if (isWriteMode()) {
        m_buffer.flush();
        result = finalOutput(m_buffer, m_final);
    } else {
        result = finalInput(m_buffer, m_final);
    }
    m_open = false;
    m_error = !result;
    emptyBuffer();
    return result;
}

void clFileSaveSystem::closeWrite(bool useHook) {
    m_buffer.flush();
    bool const result = useHook ? finalOutput(m_buffer, m_final) : clFileSaveSystem::finalOutput(m_buffer, m_final);
    m_open = false;
    m_error = !result;
    emptyBuffer();
}

void clFileSaveSystem::emptyBuffer() {
    m_buffer.str(std::string());
    m_buffer.clear();
}

std::string clFileSaveSystem::TreePath(int tree) {
    return tree == 0 ? Save0Path : Save1Path;
}

std::string clFileSaveSystem::Frame(std::string const& body) {
    unsigned int const crc =
        static_cast<unsigned int>(GenerateCheckSum(body.data(), static_cast<unsigned int>(body.size())));
    std::string file;
    file.reserve(body.size() + kFrameSize);
    PutU16(file, crc);
    file += body;
    PutU16(file, crc);
    return file;
}

bool clFileSaveSystem::Unframe(std::string const& file, std::string& body) {
    if (file.size() < kFrameSize || file.size() - kFrameSize > std::numeric_limits<unsigned int>::max()) {
        return false;
    }
    std::size_t const bodySize = file.size() - kFrameSize;
    unsigned int const crc = static_cast<unsigned int>(
        GenerateCheckSum(file.data() + 2, static_cast<unsigned int>(bodySize)));
    if (GetU16(file, 0) != crc || GetU16(file, file.size() - 2) != crc) {
        return false;
    }
    body.assign(file, 2, bodySize);
    return true;
}

bool clFileSaveSystem::ReadCopy(int tree, std::string const& name, std::string& body) {
    std::string file;
    return FileSystem::ReadFile(TreePath(tree) + name, file) && Unframe(file, body);
}

bool clFileSaveSystem::loadFirstValidCopy() {
    for (int tree = 0; tree < 2; ++tree) {
        std::string body;
        if (ReadCopy(tree, m_name, body)) {
            m_buffer.clear();
            m_buffer.write(body.data(), static_cast<std::streamsize>(body.size()));
            m_backupNo = tree;
            if (tree == 1) {
                RepairPrimary(m_name);
            }
            return true;
        }
    }
    return false;
}

bool clFileSaveSystem::openInput(std::string const& name, std::ios_base::openmode mode) {
    m_name = name;
    m_mode = mode;
    m_backupNo = -1;
    m_open = loadFirstValidCopy();
    return m_open;
}

// Writability is tested with a file of the probe's own, removed at once, so that the probe never
// touches a temporary file that a write of the same name (on the save worker) holds.
bool clFileSaveSystem::probeTemporary() {
    bool noSpace = false;
    for (int tree = 0; tree < 2; ++tree) {
        std::string probe;
        errno = 0;
        int const fd = CreateTemporary(TreePath(tree) + m_name, probe);
        noSpace = noSpace || (fd < 0 && IsNoSpaceError(errno));
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            m_backupNo = tree;
            return true;
        }
    }
    m_noSpace = noSpace;
    return false;
}

bool clFileSaveSystem::IsNoSpaceError(int error) {
    return error == ENOSPC || error == EDQUOT;
}

int clFileSaveSystem::FindWritableTree(std::string const& name) {
    clFileSaveSystem probe;
    probe.m_name = name;
    return probe.probeTemporary() ? probe.m_backupNo : -1;
}

bool clFileSaveSystem::openOutput(std::string const& name, std::ios_base::openmode mode, bool check) {
    m_name = name;
    m_mode = mode;
    m_backupNo = -1;
    m_open = check ? probeTemporary() : true;
    return m_open;
}

clFileSaveSystem::BeforeReplaceHook clFileSaveSystem::SetBeforeReplaceHook(BeforeReplaceHook hook) {
    return s_beforeReplace.exchange(hook);
}

clFileSaveSystem::WriteFaultHook clFileSaveSystem::SetWriteFaultHook(WriteFaultHook hook) {
    return s_writeFault.exchange(hook);
}

clFileSaveSystem::SaveStepHook clFileSaveSystem::SetSaveStepHook(SaveStepHook hook) {
    return s_saveStep.exchange(hook);
}

clFileSaveSystem::UnderWriteLockHook clFileSaveSystem::SetUnderWriteLockHook(UnderWriteLockHook hook) {
    return s_underWriteLock.exchange(hook);
}

std::unique_lock<std::mutex> clFileSaveSystem::LockWrites(std::string const& name) {
    std::unique_lock<std::mutex> lock(WriteLock());
    if (UnderWriteLockHook const hook = s_underWriteLock.load(); hook != nullptr) {
        hook(name);
    }
    return lock;
}

int clFileSaveSystem::ReplaceCopy(std::string const& path, std::string const& content) {
    return ReplaceAtomically(path, content);
}

bool clFileSaveSystem::finalOutput(std::stringstream& buffer, bool /*finalFlag*/) {
    return writeBothCopies(buffer);
}

bool clFileSaveSystem::finalInput(std::stringstream& /*buffer*/, bool /*finalFlag*/) {
    return true;
}

// The mirror is replaced before the primary, each through its own temporary file and an atomic
// rename, so that every copy is either its previous content or the new one at every instant:
// whichever copy was valid before stays valid until it is replaced by a valid one. A failure of
// either copy is a failed write, even though the other copy may hold the new content.
bool clFileSaveSystem::writeBothCopies(std::stringstream& buffer) {
    if (m_backupNo < 0 && !probeTemporary()) {
        return false;
    }
    std::string const file = Frame(buffer.str());
    // One write of both copies at a time: a synchronous write beside a worker write of the same
    // name then ends with both copies of the later one, never one copy of each.
    std::lock_guard<std::mutex> const lock(WriteLock());
    for (int tree = 0; tree < 2; ++tree) {
        RemoveStaleTemporaries(TreePath(tree) + m_name);
    }
    int const mirror = ReplaceAtomically(TreePath(1) + m_name, file);
    int const primary = ReplaceAtomically(TreePath(0) + m_name, file);
    m_noSpace = IsNoSpaceError(mirror) || IsNoSpaceError(primary);
    return mirror == 0 && primary == 0;
}

std::size_t clFileSaveSystem::write(void const* data, std::size_t size, std::size_t count) {
    if (!m_open || data == nullptr || size == 0 || count == 0) {
        return 0;
    }
    if (count > static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max()) / size) {
        return 0;
    }
    m_buffer.write(static_cast<char const*>(data), static_cast<std::streamsize>(size * count));
    return m_buffer.bad() ? 0 : count;
}

std::size_t clFileSaveSystem::read(void* data, std::size_t size, std::size_t count) {
    if (!m_open || data == nullptr || size == 0 || count == 0) {
        return 0;
    }
    char* const destination = static_cast<char*>(data);
    std::size_t items = 0;
    for (; items < count; ++items) {
        m_buffer.read(destination + items * size, static_cast<std::streamsize>(size));
        if (static_cast<std::size_t>(m_buffer.gcount()) != size) {
            break;
        }
    }
    if (!m_buffer.bad()) {
        // Running out of data is the end of the buffer, not a broken stream: keep the position usable.
        m_buffer.clear(m_buffer.rdstate() & std::ios_base::eofbit);
    }
    return items;
}

char* clFileSaveSystem::gets(char* text, int length) {
    if (!m_open || text == nullptr || length <= 0) {
        return nullptr;
    }
    int stored = 0;
    while (stored < length - 1) {
        int const c = m_buffer.get();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        if (c == '\n') {
            break;
        }
        text[stored++] = static_cast<char>(c);
    }
    text[stored] = '\0';
    if (!m_buffer.bad()) {
        m_buffer.clear(m_buffer.rdstate() & std::ios_base::eofbit);
    }
    return text;
}

int clFileSaveSystem::print(char const* format, ...) {
    if (!m_open || format == nullptr) {
        return 0;
    }
    char area[512];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    int const needed = std::vsnprintf(area, sizeof(area), format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(again);
        return 0;
    }
    if (static_cast<std::size_t>(needed) < sizeof(area)) {
        va_end(again);
        m_buffer.write(area, needed);
        return needed;
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    m_buffer.write(text.data(), needed);
    return needed;
}

long clFileSaveSystem::tell() {
    if (!m_open) {
        return 0;
    }
    std::streampos const position = isReadMode() ? m_buffer.tellg() : m_buffer.tellp();
    return position < 0 ? 0 : static_cast<long>(position);
}

void clFileSaveSystem::seek(long offset, int whence) {
    switch (whence) {
        case 0: seek(offset, std::ios_base::beg); break;
        case 1: seek(offset, std::ios_base::cur); break;
        case 2: seek(offset, std::ios_base::end); break;
        default: break;
    }
}

void clFileSaveSystem::seek(long offset, std::ios_base::seekdir direction) {
    if (!m_open) {
        return;
    }
    if (isReadMode()) {
        m_buffer.seekg(offset, direction);
    } else {
        m_buffer.seekp(offset, direction);
    }
    if (!m_buffer.bad()) {
        m_buffer.clear();
    }
}

bool clFileSaveSystem::isEOF() const {
    return m_buffer.eof();
}

bool clFileSaveSystem::setupCSV(clCSVObject* csv) {
    if (!m_open || csv == nullptr) {
        return false;
    }
    csv->loadString(m_buffer.str());
    return csv->isOpen();
}

bool clFileSaveSystem::writeCSV(clCSVObject const& csv) {
    if (!m_open) {
        return false;
    }
    std::string const text = FormatCSV(csv.getSheet());
    m_buffer.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_buffer.flush();
    return true;
}

std::string clFileSaveSystem::FormatCSV(std::vector<std::vector<std::string>> const& sheet) {
    std::string text;
    for (std::vector<std::string> const& row : sheet) {
        for (std::string const& cell : row) {
            if (cell.find_first_of("\",\n\r") == std::string::npos) {
                text += cell;
            } else {
                text += '"';
                for (char const c : cell) {
                    if (c == '"') {
                        text += '"';
                    }
                    text += c;
                }
                text += '"';
            }
            text += ", ";
        }
        text += '\n';
    }
    return text;
}
