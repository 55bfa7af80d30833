/*
 * Maps a path to a slot of the texture table, so each successful Acquire needs one matching
 * Release later.
 */
#include "effects/CarTexture.h"

#include "draw/clMMTEXCTRL.h"

namespace nsCarTexture {

int Acquire(char const* path) {
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    return mmAcquireTexture(path, mmTextureName(path), GL_REPEAT);
}

GLuint GetName(int slot) {
    return mmGetTextureId(slot);
}

void Release(int slot) {
    mmReleaseTexture(slot);
}

}  // namespace nsCarTexture
