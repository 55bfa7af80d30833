/*
 * Gives the opponent selection small queries that look up the play state, store and configuration
 * singletons at each call, with a fallback where the play state or configuration is absent, plus
 * helpers for paths.
 */
#include "game/GhostSelectionContext.h"

#include "common/clConfig.h"
#include "common/clFileSaveSystem.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace nsGhostSelection {

enGameCourseId CurrentCourse() {
    clGame const* const game = clGame::getInstance();
    return static_cast<enGameCourseId>(game != nullptr ? game->m_course : enGameCourseId_Chicago);
}

int OwnPcb() {
    clGame const* const game = clGame::getInstance();
    return game != nullptr ? game->OwnEntry() : 0;
}

clGhostManager* Store() { return clGhostManager::getInstance(); }

void CopyPath(std::array<char, stGhostExtract::PATH_SIZE>& to, std::string const& path) {
    // One byte is kept for the terminator, so an 80-character path keeps its first 59. Bytes after
    // the terminator retain their earlier contents.
    size_t const length = std::min(path.size(), to.size() - 1);
    std::memcpy(to.data(), path.data(), length);
    to[length] = '\0';
}

bool SaveFileOpens(std::string const& path) {
    // An empty path counts as no file and is never passed to the file system.
    if (path.empty()) return false;
    clFileSaveSystem file;
    if (!file.open(path, "rb")) return false;
    file.close();
    return true;
}

bool DataFileOpens(std::string const& path) {
    if (path.empty()) return false;
    std::FILE* const file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

bool CameraInUse() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_CAMERA_DEVICE;
}

}  // namespace nsGhostSelection
