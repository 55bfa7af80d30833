/*
 * Decides from the text alone, without touching the disk, whether a path names one plain file
 * directly below a directory that is given with its closing slash.
 */
#include "game/ghost/GhostDirectory.h"

#include <cstring>

namespace nsGhostData {

bool IsPlainFileIn(std::string const& path, char const* directory) {
    size_t const prefix = std::strlen(directory);
    // The size test also turns down the bare directory, so the name below is never empty.
    if (path.size() <= prefix || path.compare(0, prefix, directory) != 0) {
        return false;
    }
    std::string const name = path.substr(prefix);
    if (name == "." || name == ".." || name.find("..") != std::string::npos) {
        return false;
    }
    for (char const c : name) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and count as
        // control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace nsGhostData
