/*
 * Walks the image ids downward and frees those whose scene equals the group. Id 0 is left out, and
 * validity is checked before the scene is asked for.
 */
#include "seq/system/SeqImageGroup.h"

#include "common/clImageResourceManager.h"

void FreeImageGroup(int group) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    for (int id = images->getFileCount() - 1; id >= 1; --id) {
        if (images->chkValidedFileID(id) && images->getScene(id) == group) {
            images->free(id, false);
        }
    }
}
