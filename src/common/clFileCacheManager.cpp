/*
 * Keeps a fixed table of file entries behind one mutex, shared by the calling threads and a loader
 * thread. An entry is registered by entry, queued by loadWait and read piece by piece by the
 * loader while startLoad is in force. convert then passes the bytes to the model, motion, texture
 * or image code and marks the entry converted; from then on freeConvert, not free, gives it back.
 * User counts put off both ways of freeing until the last unlock. The loads that convert starts
 * run without the mutex, because they may ask this cache for their bytes.
 */
#include "common/clFileCacheManager.h"

#include "common/clFileSizeManager.h"
#include "common/clImageResourceManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clModel.h"
#include "draw/clMotion.h"

#include <GL/glew.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lock = std::unique_lock<std::mutex>;

// The loader waits about 8.3 ms between looks at the table when it read nothing, and 1 ms after a
// piece. With 128 KiB pieces that caps reading at about 131 MB per second.
constexpr std::chrono::nanoseconds IDLE_PERIOD(8'333'333);
constexpr std::chrono::nanoseconds BUSY_PERIOD(1'000'000);

// The lookup key of a path: one leading "./" dropped.
char const* LookupName(char const* path) {
    return (path[0] == '.' && path[1] == '/') ? path + 2 : path;
}

// The name entry registers: "./" dropped only when something follows it.
char const* EntryName(char const* path) {
    return (path[0] == '.' && path[1] == '/' && path[2] != '\0') ? path + 2 : path;
}

// Only the wanted key can be a wildcard: an entry registered under -1 is matched by a negative
// wanted key, not by key 3.
bool KeyMatches(int wanted, int key) {
    return wanted < 0 || wanted == key;
}

// The size the size table knows; without a table every file is unknown (0) and is not cached.
int RegisteredSize(char const* path) {
    clFileSizeManager const* const table = clFileSizeManager::getInstance();
    return table != nullptr ? table->getSize(path) : 0;
}

// Closes a stdio stream when it goes.
struct stFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, stFileCloser>;

}  // namespace

struct clFileCacheManager::stPimpl {
    // Created at full size and never resized, so a reference to an entry stays valid while convert
    // works without the mutex.
    std::vector<clFileCache> entries = std::vector<clFileCache>(ENTRY_COUNT);
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    emSplitType split = SPLIT_NONE;
    // Written and read under the mutex; the loader's wait tests it.
    bool exit = false;
    std::thread loader;
    clFileCacheLookup const* previousLookup = nullptr;

    // The first registered entry of name; callers hold the mutex.
    clFileCache* find(char const* path) {
        if (path == nullptr) {
            return nullptr;
        }
        char const* const name = LookupName(path);
        std::uint8_t const sum = clFileCache::Checksum(name);
        for (clFileCache& e : entries) {
            // The one-byte sum rejects most entries cheaply; equal sums can still belong to
            // different names, so the full comparison decides.
            if (!e.isFree() && e.checksum == sum && e.name == name) {
                return &e;
            }
        }
        return nullptr;
    }
    clFileCache const* find(char const* path) const { return const_cast<stPimpl*>(this)->find(path); }

    int countState(int state) const {
        // Takes the mutex itself, so it must not be called by code that already holds it:
        // std::mutex is not recursive.
        Lock const lock(mutex);
        int count = 0;
        for (clFileCache const& e : entries) {
            count += e.state == state ? 1 : 0;
        }
        return count;
    }

    // free() of one entry; callers hold the mutex.
    static void freeEntry(clFileCache& e) {
        // A converted entry still stands for a live object. Clearing it here would lose the name
        // or handle needed to release that object, so it is left to freeConvert.
        if (e.isFree() || e.converted) {
            return;
        }
        if (e.users > 0) {
            // The entry stays registered and readable for its present users; lastUser does the
            // clearing.
            e.freePending = 1;
        } else {
            e.clear();
        }
    }

    // Gives back the object a converted entry made; callers hold the mutex. Nothing it calls comes
    // back into the cache.
    static void releaseConverted(clFileCache& e) {
        // Models and motions are given back by name, textures and images by the handle that
        // conversion stored. Other kinds made no object, so only the flag changes.
        switch (e.type) {
        case TYPE_MODEL:
            clModel::free(e.name.c_str());
            break;
        case TYPE_MOTION:
            clMotion::free(e.name.c_str());
            break;
        case TYPE_TEXTURE:
            mmReleaseTexture(e.handle);
            break;
        case TYPE_SPRITE:
            if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
                images->free(e.handle, true);
            }
            break;
        default:
            break;
        }
        e.converted = 0;
    }

    // Carries out the frees that were put off while the entry had users; the caller holds the
    // mutex and has brought the count to 0. The release goes first, and its clear also resets
    // freePending, so the second block then finds nothing to do.
    static void lastUser(clFileCache& e) {
        if (e.releasePending) {
            if (e.converted && e.state == clFileCache::STATE_LOAD) {
                releaseConverted(e);
                e.clear();
            }
            e.releasePending = 0;
        }
        if (e.freePending) {
            if (!e.converted && e.users == 0) {
                e.clear();
            }
            e.freePending = 0;
        }
    }

    // Name, key and checksum stay, so the entry keeps its place in the table and is still found
    // until it is freed.
    static void markFailed(clFileCache& e) {
        e.state = clFileCache::STATE_FAILED;
        e.progress = 0;
        e.data.reset();
    }

    // One piece of a queued entry; the caller holds the mutex. A file that cannot be opened or is
    // shorter than registered fails the entry; one that grew is read to its registered size.
    void readPiece(clFileCache& e) {
        // The file is opened anew for each piece and progress is the offset to continue from, so
        // no stream stays open between wake-ups. The mutex is held during the read: other calls
        // into the cache can wait for one piece, which is the whole file with SPLIT_NONE.
        int const n = PieceSize(split, e.size, e.progress);
        FilePtr const file(std::fopen(e.name.c_str(), "rb"));
        if (!file || std::fseek(file.get(), e.progress, SEEK_SET) != 0) {
            markFailed(e);
            return;
        }
        if (std::fread(e.data.get() + e.progress, 1, static_cast<size_t>(n), file.get()) != static_cast<size_t>(n)) {
            markFailed(e);
            return;
        }
        e.progress += n;
        if (e.progress < e.size) {
            return;
        }
        // Progress counts only unfinished reading, so a complete entry goes back to 0 and its
        // state tells that it is done.
        e.progress = 0;
        e.state = clFileCache::STATE_LOAD;
    }

    // Holds the mutex except while waiting, and reads at most one piece per wake-up. The search
    // starts at the front of the table each time, so files are finished in table order, not in the
    // order they were queued.
    void loaderThread() {
        Lock lock(mutex);
        bool readSomething = false;
        for (;;) {
            // The condition tests only exit, so startLoad and loadWait do not cut the wait short;
            // new work is noticed when the current period ends.
            wake.wait_for(lock, readSomething ? BUSY_PERIOD : IDLE_PERIOD, [this] { return exit; });
            if (exit) {
                return;
            }
            readSomething = false;
            if (!started) {
                continue;
            }
            for (clFileCache& e : entries) {
                if (e.state == clFileCache::STATE_LOAD_WAIT) {
                    readPiece(e);
                    readSomething = true;
                    break;
                }
            }
        }
    }

    void convertModel(clFileCache& e, bool motion);
    void convertTexture(clFileCache& e);
    void convertSprite(clFileCache& e);
};

clFileCacheManager::clFileCacheManager() {
    sm_instance = this;
    // The table must exist before the cache is installed as the lookup, because a query through it
    // uses m_pimpl at once. The thread starts last and receives the stPimpl pointer, which stays
    // the same until the destructor has joined it.
    m_pimpl = std::make_unique<stPimpl>();
    m_pimpl->previousLookup = clFileCacheLookup::Install(this);
    m_pimpl->loader = std::thread([pimpl = m_pimpl.get()] { pimpl->loaderThread(); });
}

clFileCacheManager::~clFileCacheManager() {
    {
        // The flag is set under the mutex so that the loader cannot miss it between testing and
        // waiting. The lock must end before join, because the loader needs the mutex to leave its
        // wait.
        Lock const lock(m_pimpl->mutex);
        m_pimpl->exit = true;
    }
    m_pimpl->wake.notify_all();
    m_pimpl->loader.join();
    // A lookup that was installed after this one stays in force.
    if (&clFileCacheLookup::Current() == this) {
        clFileCacheLookup::Install(m_pimpl->previousLookup);
    }
}

int clFileCacheManager::entry(char const* path, int key) {
    if (path == nullptr) {
        return 0;
    }
    char const* const name = EntryName(path);
    Lock const lock(m_pimpl->mutex);
    // A failed entry counts as registered too: it has to be freed before the same file can be
    // registered again.
    if (m_pimpl->find(name) != nullptr) {
        return 1;
    }
    clFileCache* slot = nullptr;
    for (clFileCache& e : m_pimpl->entries) {
        if (e.isFree()) {
            slot = &e;
            break;
        }
    }
    if (slot == nullptr) {
        return 0;
    }
    int const size = RegisteredSize(name);
    if (size <= 0) {
        return 0;
    }
    // The whole registered size is reserved here, before the file is queued, so registered files
    // take memory even if they are never read. The slot is written only after this succeeds; every
    // earlier return leaves it free.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[static_cast<size_t>(size)]);
    if (!buffer) {
        return 0;
    }
    slot->name = name;
    slot->type = TypeOfName(name);
    slot->size = size;
    slot->data = std::move(buffer);
    // The user count and pending flags need no setting: a free entry has them at 0, from
    // construction or from clear.
    slot->state = clFileCache::STATE_ENTRY;
    slot->progress = 0;
    slot->key = key;
    slot->converted = 0;
    slot->handle = 0;
    slot->checksum = clFileCache::Checksum(name);
    return 0;
}

void clFileCacheManager::free(char const* path) {
    Lock const lock(m_pimpl->mutex);
    if (clFileCache* e = m_pimpl->find(path)) {
        stPimpl::freeEntry(*e);
    }
}

void clFileCacheManager::freeKey(int key) {
    Lock const lock(m_pimpl->mutex);
    for (clFileCache& e : m_pimpl->entries) {
        // Entries that have users or are converted get the same treatment as in free, so some may
        // remain registered after this call.
        if (!e.isFree() && KeyMatches(key, e.key)) {
            stPimpl::freeEntry(e);
        }
    }
}

void clFileCacheManager::freeAll() {
    freeKey(-1);
}

void clFileCacheManager::loadWait(int key) {
    Lock const lock(m_pimpl->mutex);
    for (clFileCache& e : m_pimpl->entries) {
        // Loaded and failed entries are passed over, so queuing a key twice does not read its
        // files again.
        if (e.state == clFileCache::STATE_ENTRY && KeyMatches(key, e.key)) {
            e.state = clFileCache::STATE_LOAD_WAIT;
        }
    }
}

void clFileCacheManager::cancelWait(int key) {
    Lock const lock(m_pimpl->mutex);
    for (clFileCache& e : m_pimpl->entries) {
        if (e.state == clFileCache::STATE_LOAD_WAIT && KeyMatches(key, e.key)) {
            // Buffer and progress are kept: an entry stopped after 131072 bytes continues at that
            // offset when it is queued again.
            e.state = clFileCache::STATE_ENTRY;
        }
    }
}

void clFileCacheManager::startLoad(emSplitType split) {
    Lock const lock(m_pimpl->mutex);
    m_pimpl->started = true;
    // Progress is counted in bytes, not pieces, so a new split can take effect in the middle of a
    // file.
    m_pimpl->split = split;
}

void clFileCacheManager::stop() {
    // Waits for a piece that is being read. Queued entries stay queued and go on after the next
    // startLoad.
    Lock const lock(m_pimpl->mutex);
    m_pimpl->started = false;
}

bool clFileCacheManager::isStartLoad() const {
    Lock const lock(m_pimpl->mutex);
    return m_pimpl->started;
}

clFileCacheManager::emSplitType clFileCacheManager::getSplitLoad() const {
    Lock const lock(m_pimpl->mutex);
    return m_pimpl->split;
}

int clFileCacheManager::getEntryCount() const {
    return m_pimpl->countState(clFileCache::STATE_ENTRY);
}

int clFileCacheManager::getLoadWaitCount() const {
    return m_pimpl->countState(clFileCache::STATE_LOAD_WAIT);
}

int clFileCacheManager::getLoadCount() const {
    return m_pimpl->countState(clFileCache::STATE_LOAD);
}

int clFileCacheManager::getFailedCount() const {
    return m_pimpl->countState(clFileCache::STATE_FAILED);
}

// The mutex is released on return, while the pointer still refers to the entry's buffer. Users
// registered with lock beforehand keep the buffer in place, because free, freeConvert and convert
// put off or skip entries in use.
bool clFileCacheManager::getData(char const* path, std::uint8_t const** data, int* size) const {
    Lock const lock(m_pimpl->mutex);
    clFileCache const* const e = m_pimpl->find(path);
    if (e == nullptr || e->state != clFileCache::STATE_LOAD) {
        return false;
    }
    if (data != nullptr) {
        *data = e->data.get();
    }
    if (size != nullptr) {
        *size = e->size;
    }
    return true;
}

bool clFileCacheManager::isLoad(char const* path) const {
    Lock const lock(m_pimpl->mutex);
    clFileCache const* const e = m_pimpl->find(path);
    return e != nullptr && e->state == clFileCache::STATE_LOAD;
}

clByteView clFileCacheManager::getData(char const* path) const {
    std::uint8_t const* data = nullptr;
    int size = 0;
    // An entry can be loaded and yet have no buffer, once conversion has taken or dropped its
    // bytes. The view is then empty although isLoad answers true.
    if (!getData(path, &data, &size) || data == nullptr) {
        return {};
    }
    return clByteView(data, static_cast<std::uint32_t>(size));
}

bool clFileCacheManager::isEntry(char const* path) const {
    Lock const lock(m_pimpl->mutex);
    return m_pimpl->find(path) != nullptr;
}

bool clFileCacheManager::isFailed(char const* path) const {
    Lock const lock(m_pimpl->mutex);
    clFileCache const* const e = m_pimpl->find(path);
    return e != nullptr && e->state == clFileCache::STATE_FAILED;
}

int clFileCacheManager::getProgress(char const* path) const {
    Lock const lock(m_pimpl->mutex);
    clFileCache const* const e = m_pimpl->find(path);
    return e ? e->progress : 0;
}

bool clFileCacheManager::lock(char const* path) {
    Lock const lock(m_pimpl->mutex);
    clFileCache* const e = m_pimpl->find(path);
    if (e == nullptr) {
        return false;
    }
    // Works in any registered state, and calls add up: two locks need two unlocks.
    ++e->users;
    return true;
}

bool clFileCacheManager::unlock(char const* path) {
    Lock const lock(m_pimpl->mutex);
    clFileCache* const e = m_pimpl->find(path);
    if (e == nullptr) {
        return false;
    }
    // The count never drops below 0, so an extra unlock is not carried over to a later lock.
    if (e->users > 0) {
        --e->users;
    }
    if (e->users == 0) {
        // May clear the entry, so neither its name nor its buffer may be used after this.
        stPimpl::lastUser(*e);
    }
    return true;
}

void clFileCacheManager::unlockForce(int key) {
    for (clFileCache& e : m_pimpl->entries) {
        // The mutex is taken anew for each entry, which lets the loader and other callers in
        // between.
        Lock const lock(m_pimpl->mutex);
        if (e.users > 0 && KeyMatches(key, e.key)) {
            e.users = 0;
            stPimpl::lastUser(e);
        }
    }
}

void clFileCacheManager::stPimpl::convertModel(clFileCache& e, bool motion) {
    std::unique_ptr<std::uint8_t[]> buffer;
    std::uint32_t size = 0;
    std::string name;
    {
        Lock const lock(mutex);
        // The buffer leaves the entry while the mutex is held, so the loading code works on bytes
        // that no other thread can reach through the table. Until the result is stored, the entry
        // is loaded but has no data.
        buffer = std::move(e.data);
        size = static_cast<std::uint32_t>(e.size);
        name = e.name;
    }
    int const taken = motion ? clMotion::load(name.c_str(), buffer, size) : clModel::load(name.c_str(), buffer, size);
    bool const alreadyPooled =
        (motion ? clMotion::pool().find(name.c_str()) : clModel::pool().find(name.c_str())) >= 0;
    Lock const lock(mutex);
    // There are three outcomes. A result of 1 makes this entry responsible for the object.
    // Otherwise, if the name is in the pool, the buffer goes back and the entry stays unconverted,
    // so freeing it later does not release an object it did not make. In the remaining case the
    // entry fails.
    if (taken == 1) {
        e.converted = 1;
    } else if (alreadyPooled) {
        e.data = std::move(buffer);
    } else {
        // The bytes were read whole but are no model or motion: never hand them out.
        markFailed(e);
    }
}

void clFileCacheManager::stPimpl::convertTexture(clFileCache& e) {
    std::string name;
    {
        Lock const lock(mutex);
        name = e.name;
    }
    // Reads this entry's bytes back through the lookup, so the mutex must not be held here.
    int const slot = mmAcquireTexture(name.c_str(), mmTextureName(name.c_str()), GL_REPEAT);
    Lock const lock(mutex);
    e.handle = slot;
    // The texture slot in handle is what the later release needs, so the file bytes can go.
    e.data.reset();
    e.converted = 1;
}

void clFileCacheManager::stPimpl::convertSprite(clFileCache& e) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    std::string name;
    {
        Lock const lock(mutex);
        name = e.name;
    }
    char const* const fileName = mmTextureName(name.c_str());
    std::uint8_t const sum = clFileCache::Checksum(name.c_str());
    int id = 0;
    // A row matches when the sum of its whole name equals the entry's and it contains the entry's
    // file part. An id of 0 means no match, so the search ends at the first match above row 0.
    for (int row = 0; row < images->getFileCount() && id == 0; ++row) {
        char const* const rowName = images->getFileName(row);
        if (rowName != nullptr && clFileCache::Checksum(rowName) == sum && std::strstr(rowName, fileName) != nullptr) {
            id = row;
        }
    }
    int handle = 0;
    {
        Lock const lock(mutex);
        if (id != 0) {
            e.handle = id;
        }
        handle = e.handle;
        if (handle != 0) {
            // Set before the image is loaded: from here on free leaves the entry alone, so its
            // bytes survive while load runs without the mutex.
            e.converted = 1;
        }
    }
    // Without an image row the entry stays loaded and unconverted, and free can still clear it.
    if (handle == 0) {
        return;
    }
    images->load(handle);
    Lock const lock(mutex);
    e.data.reset();
}

void clFileCacheManager::convert(std::uint32_t kindMask, int key) {
    stPimpl& p = *m_pimpl;
    for (clFileCache& e : p.entries) {
        std::uint32_t type = 0;
        {
            Lock const lock(p.mutex);
            // Tested under the mutex, which is then released because the converters take it
            // themselves. Entries in use are skipped, not remembered, so they need another convert
            // call after their last unlock. A mask of 12 selects textures (4) and sprites (8).
            if (!KeyMatches(key, e.key) || e.state != clFileCache::STATE_LOAD || e.users > 0 || e.converted ||
                (kindMask & e.type) == 0) {
                continue;
            }
            type = e.type;
        }
        switch (type) {
        case TYPE_MODEL:
            p.convertModel(e, false);
            break;
        case TYPE_MOTION:
            p.convertModel(e, true);
            break;
        case TYPE_TEXTURE:
            p.convertTexture(e);
            break;
        case TYPE_SPRITE:
            p.convertSprite(e);
            break;
        case TYPE_ANIME: {
            Lock const lock(p.mutex);
            // No object is made and the bytes stay readable; the flag only moves the entry from
            // the care of free to that of freeConvert.
            e.converted = 1;
            break;
        }
        default:
            break;
        }
    }
}

void clFileCacheManager::freeConvert(std::uint32_t kindMask, int key) {
    Lock const lock(m_pimpl->mutex);
    for (clFileCache& e : m_pimpl->entries) {
        if (e.state != clFileCache::STATE_LOAD || !e.converted || !KeyMatches(key, e.key)) {
            continue;
        }
        if (e.users > 0) {
            // The release is left to the last unlock, or to unlockForce.
            e.releasePending = 1;
            continue;
        }
        if ((kindMask & e.type) != 0) {
            // Must come before clear, which wipes the type, name and handle that the release
            // reads.
            stPimpl::releaseConverted(e);
            e.clear();
        }
        e.releasePending = 0;
    }
}

void clFileCacheManager::dumpList() const {
    Lock const lock(m_pimpl->mutex);
    std::printf("[dump clFileCacheManager]\n");
    for (clFileCache const& e : m_pimpl->entries) {
        if (!e.isFree()) {
            std::printf("%s : %s : %s\n", e.name.c_str(), StateString(e.state), e.converted ? "Converted" : "-");
        }
    }
}

char const* clFileCacheManager::StateString(int state) {
    // Indexed by the emState values 0 to 4, so a new state needs a name here and a higher bound
    // below.
    static char const* const names[] = {"NON", "ENTRY", "LOAD-WAIT", "LOAD", "FAILED"};
    return (state >= 0 && state < 5) ? names[state] : "NON";
}

int clFileCacheManager::PieceSize(emSplitType split, int size, int progress) {
    int const rest = size - progress;
    int limit = 0;
    switch (split) {
    case SPLIT_128K:
        limit = 131072;
        break;
    case SPLIT_256K:
        limit = 262144;
        break;
    default:
        break;
    }
    // With SPLIT_128K a file of 300000 bytes is read as 131072, 131072 and 37856 bytes; without a
    // limit the whole rest is one piece.
    return (limit > 0 && rest > limit) ? limit : rest;
}

std::uint32_t clFileCacheManager::TypeOfName(char const* name) {
    // The order of the tests decides, since each one matches anywhere in the name. "_m.bin" also
    // contains ".bin", so motions must be tested before models, and a .dds file under /sprite/
    // counts as a sprite, not as a texture.
    if (std::strstr(name, "_m.bin") != nullptr) {
        return TYPE_MOTION;
    }
    if (std::strstr(name, ".bin") != nullptr) {
        return TYPE_MODEL;
    }
    if (std::strstr(name, "/sprite/") != nullptr) {
        return TYPE_SPRITE;
    }
    if (std::strstr(name, ".dds") != nullptr) {
        return TYPE_TEXTURE;
    }
    if (std::strstr(name, "/anime/") != nullptr) {
        return TYPE_ANIME;
    }
    return TYPE_OTHER;
}
