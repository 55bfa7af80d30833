#pragma once

#include "common/teSingleton.h"

#include <memory>

// Sizes of the large data files (models, textures, sprite images, animations) listed once at
// start-up, so that the file cache learns a size without a file-system call. Paths are the keys
// exactly as listed ("data/model/car/" followed by the path below it); any other spelling, and
// any file not listed, is answered by asking the file system.
class clFileSizeManager : public teSingleton<clFileSizeManager> {
public:
    clFileSizeManager();
    ~clFileSizeManager();
    clFileSizeManager(clFileSizeManager const&) = delete;
    clFileSizeManager& operator=(clFileSizeManager const&) = delete;

    // The size in bytes; 0 for a null path, a file that does not exist or an empty file. Sizes
    // beyond the int range read as the largest int.
    int getSize(char const* path) const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
