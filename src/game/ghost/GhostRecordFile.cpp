/*
 * Reads, writes and deletes whole record files through the save system, judging success by the
 * byte count. Reading tells an absent file from one of the wrong length. Deleting passes over
 * empty paths, which is what the path functions return for an id that has no such file.
 */
#include "game/ghost/GhostRecordFile.h"

#include "common/clFileSaveSystem.h"

#include <ios>

namespace nsGhostRecordFile {

emRead Read(std::string const& path, size_t size, std::vector<uint8_t>& image) {
    clFileSaveSystem file(path, std::ios_base::in | std::ios_base::binary, true);
    if (!file.isOpen()) {
        // The caller's image is left as it was here, whereas a wrong size empties it.
        return emRead::MISSING;
    }
    // One byte more than the image, so that a longer body shows.
    image.assign(size + 1, 0);
    // For a size of 100 the buffer holds 101: a body of 120 bytes reads 101 and fails the
    // comparison, as a short one does.
    size_t const read = file.read(image.data(), 1, image.size());
    file.close();
    if (read != size) {
        image.clear();
        return emRead::WRONG_SIZE;
    }
    image.resize(size);
    return emRead::OK;
}

bool Write(std::string const& path, std::vector<uint8_t> const& image) {
    clFileSaveSystem file(path, std::ios_base::out | std::ios_base::binary, true);
    if (!file.isOpen()) {
        return false;
    }
    bool const written = file.write(image.data(), 1, image.size()) == image.size();
    // The file is closed even after a short write, and a failure that shows only on closing still
    // makes the result false.
    bool const closed = file.close() && !file.isError();
    return written && closed;
}

void Remove(std::vector<std::string> const& paths) {
    for (std::string const& path : paths) {
        if (!path.empty()) {
            clFileSaveSystem::remove(path);
        }
    }
}

void RemovePlayer(std::vector<std::string> const& paths) {
    if (paths.empty()) {
        return;
    }
    if (!paths.back().empty()) {
        clFileSaveSystem::remove(paths.back());
    }
    // The early return for an empty list is what makes end() - 1 valid.
    Remove(std::vector<std::string>(paths.begin(), paths.end() - 1));
}

}  // namespace nsGhostRecordFile
