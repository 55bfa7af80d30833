/*
 * Destroys the race scene resource singleton if it exists, so Release may be called before the
 * destructor runs it again.
 */
#include "seq/clScopedRaceSceneResource.h"

#include "seq/util/clRaceSceneResourceManager.h"

clScopedRaceSceneResource::~clScopedRaceSceneResource() {
    Release();
}

void clScopedRaceSceneResource::Release() {
    if (clRaceSceneResourceManager::getInstance() != nullptr) {
        clRaceSceneResourceManager::destroyInstance();
    }
}
