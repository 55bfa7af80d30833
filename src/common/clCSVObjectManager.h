#pragma once

#include "common/clCSVObject.h"
#include "common/teSingleton.h"

#include <memory>
#include <string>

// Keeps one parsed table per path for the whole run, so that each table file is read and parsed
// once however many objects read it. Paths are compared byte for byte ("./a.csv" and "a.csv" are
// two entries). A path whose file was missing keeps its unopened table: the file is not tried
// again until that path is freed.
class clCSVObjectManager : public teSingleton<clCSVObjectManager> {
public:
    explicit clCSVObjectManager(unsigned slotCount);
    ~clCSVObjectManager();
    clCSVObjectManager(clCSVObjectManager const&) = delete;
    clCSVObjectManager& operator=(clCSVObjectManager const&) = delete;

    // The cached table of path, read on its first request; never null. The table stays owned by
    // the cache and valid until its path is freed or the cache is destroyed.
    clCSVObject* LoadObject(std::string const& path) const;
    bool IsLoad(std::string const& path) const;
    bool Free(std::string const& path);
    void FreeAll();

    unsigned getSlotCount() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
