/*
 * Supplies the small operations of a cache entry: cutting the file part from its name, resetting
 * it for reuse and summing its name.
 */
#include "common/clFileCache.h"

#include <cstring>

char const* clFileCache::fileName() const {
    char const* const text = name.c_str();
    char const* const slash = std::strrchr(text, '/');
    return slash ? slash + 1 : text;
}

void clFileCache::clear() {
    name.clear();
    state = STATE_FREE;
    checksum = 0;
    size = 0;
    data.reset();
    key = -1;
    progress = 0;
    users = 0;
    converted = 0;
    type = TYPE_NONE;
    handle = 0;
    releasePending = 0;
    freePending = 0;
}

std::uint8_t clFileCache::Checksum(char const* name) {
    std::uint8_t sum = 0;
    for (char const* c = name; *c != '\0'; ++c) {
        // The sum wraps at 256: "abc" gives 97 + 98 + 99 = 294, stored as 38.
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(*c));
    }
    return sum;
}
