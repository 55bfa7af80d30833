#pragma once

#include "common/clByteView.h"

// How texture and model loads ask the background file cache for a file it already holds. The
// default answers "not cached" for every path, so loads read the disk; the file cache installs
// itself here once it runs, and tests install fakes.
class clFileCacheLookup {
public:
    virtual ~clFileCacheLookup() = default;

    // True when the cache holds path loaded in full.
    virtual bool isLoad(char const* path) const = 0;
    // The cached bytes of path (owned by the cache); an empty view when it has none.
    virtual clByteView getData(char const* path) const = 0;

    // The lookup in force: the installed one, or the one that caches nothing.
    static clFileCacheLookup const& Current();
    // Installs lookup (not owned; null restores the default) and returns the previous one.
    static clFileCacheLookup const* Install(clFileCacheLookup const* lookup);

    // The cached bytes of path through the current lookup, with the path cut to 255 characters
    // as the cache keys it; empty when not cached.
    static clByteView Find(char const* path);
};
