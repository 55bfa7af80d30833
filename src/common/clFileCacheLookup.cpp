/*
 * Routes cache queries to one installed lookup, or to a built-in one that holds nothing, so
 * callers need no null check.
 */
#include "common/clFileCacheLookup.h"

#include <string>
#include <utility>

namespace {

class clNoFileCache final : public clFileCacheLookup {
public:
    bool isLoad(char const*) const override { return false; }
    clByteView getData(char const*) const override { return {}; }
};

clNoFileCache const s_noCache;
clFileCacheLookup const* s_installed = nullptr;

}  // namespace

clFileCacheLookup const& clFileCacheLookup::Current() {
    return s_installed ? *s_installed : s_noCache;
}

clFileCacheLookup const* clFileCacheLookup::Install(clFileCacheLookup const* lookup) {
    // The previous lookup is handed back so that the caller can reinstall it later.
    return std::exchange(s_installed, lookup);
}

clByteView clFileCacheLookup::Find(char const* path) {
    if (path == nullptr) {
        return {};
    }
    std::string const key(path, std::char_traits<char>::length(path) > 255 ? 255 : std::char_traits<char>::length(path));
    clFileCacheLookup const& cache = Current();
    if (!cache.isLoad(key.c_str())) {
        return {};
    }
    // The view points into the cache's own buffer; only the key is copied here.
    return cache.getData(key.c_str());
}
