/*
 * Lists the data files once, in the constructor, and keeps their sizes in a small hash table that
 * getSize reads. The constructor searches each directory of SearchPath, queries each path found
 * and hands it to stPimpl::add, which appends it to one vector and links it into a bucket chain by
 * index. getSize hashes the path it is given, walks that chain and asks the file system when the
 * table gives no usable size. Nothing is added after construction.
 */
#include "common/clFileSizeManager.h"

#include "common/clFileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct stSearchPath {
    char const* directory;
    char const* pattern;
};

// The directories end in "/", and Find joins names to them unchanged, so a stored key reads like
// "data/model/car/" plus the rest. A query must use the same spelling to hit the table.
stSearchPath const SearchPath[] = {
    {"data/model/car/", "bin$"},
    {"data/model/car/", "dds$"},
    {"data/model/wheel/", "bin$"},
    {"data/model/wheel/", "dds$"},
    {"data/model/stage/", "bin$"},
    {"data/model/stage/", "dds$"},
    {"data/model/menu/", "bin$"},
    {"data/model/menu/", "dds$"},
    {"data/model/effect/destroy_object/", "bin$"},
    {"data/model/effect/destroy_object/", "dds$"},
    {"data/model/effect/break_object_after/", "bin$"},
    {"data/model/effect/break_object_after/", "dds$"},
    {"data/sprite/us/resource/", "dds$"},
    {"data/anime/us/resource/", "anm$"},
};

std::size_t const kBucketCount = 256;
int const kNoEntry = -1;

// The bucket of a path: the sum of its bytes, kept to 8 bits.
std::size_t HashIndex(char const* path) {
    // The sum wraps at 256: bytes 200 and 100 give 300, kept as 44. Byte order does not count, so
    // "ab" and "ba" share a bucket and find has to compare whole paths.
    std::uint8_t sum = 0;
    for (char const* c = path; *c != '\0'; ++c) {
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(*c));
    }
    return sum % kBucketCount;
}

// The file's size, or nothing when it cannot be queried.
bool QuerySize(char const* path, std::uint64_t* size) {
    struct stat status {};
    if (::stat(path, &status) != 0) {
        return false;
    }
    *size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

// The cap comes before the cast: 3000000000 becomes 2147483647 instead of a negative number.
int ClampToInt(std::uint64_t const size) {
    return static_cast<int>(std::min<std::uint64_t>(size, INT_MAX));
}

struct stEntry {
    std::uint64_t size = 0;
    std::string path;
    int next = kNoEntry;
};

// The links are positions in the entry vector, not pointers, so they stay valid when the vector
// grows.
struct stBucket {
    int first = kNoEntry;
    int last = kNoEntry;
    int count = 0;
};

}  // namespace

struct clFileSizeManager::stPimpl {
    std::vector<stEntry> entries;
    std::array<stBucket, kBucketCount> buckets;

    void add(std::string path, std::uint64_t const size) {
        int const index = static_cast<int>(entries.size());
        // The bucket is chosen before the path is moved into its entry, because the moved-from
        // string no longer holds the key.
        stBucket& bucket = buckets[HashIndex(path.c_str())];
        entries.push_back({size, std::move(path), kNoEntry});
        if (bucket.first == kNoEntry) {
            bucket.first = index;
        } else {
            entries[bucket.last].next = index;
        }
        bucket.last = index;
        ++bucket.count;
    }

    stEntry const* find(char const* path) const {
        for (int i = buckets[HashIndex(path)].first; i != kNoEntry; i = entries[i].next) {
            if (entries[i].path == path) {
                return &entries[i];
            }
        }
        return nullptr;
    }
};

clFileSizeManager::clFileSizeManager() {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    std::vector<std::string> paths;
    for (stSearchPath const& search : SearchPath) {
        std::vector<std::string> found = FileSystem::Find(search.directory, search.pattern, true);
        paths.insert(paths.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
    }
    m_pimpl->entries.reserve(paths.size());
    for (std::string& path : paths) {
        std::uint64_t size = 0;
        if (QuerySize(path.c_str(), &size)) {
            m_pimpl->add(std::move(path), size);
        }
    }
}

clFileSizeManager::~clFileSizeManager() = default;

int clFileSizeManager::getSize(char const* const path) const {
    if (path == nullptr) {
        return 0;
    }
    stEntry const* const entry = m_pimpl->find(path);
    // A stored size of 0 counts as unknown and is queried again, so a file filled since start-up
    // gives its present size. A stored size above 0 is returned as it was at start-up.
    if (entry != nullptr && entry->size != 0) {
        return ClampToInt(entry->size);
    }
    std::uint64_t size = 0;
    return QuerySize(path, &size) ? ClampToInt(size) : 0;
}
