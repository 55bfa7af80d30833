/*
 * Destroys the car resource manager if one exists, on request or at scope end.
 */
#include "seq/clScopedCarResource.h"

#include "effects/clCarResourceManager.h"

clScopedCarResource::~clScopedCarResource() {
    Release();
}

void clScopedCarResource::Release() {
    if (clCarResourceManager::getInstance() != nullptr) {
        clCarResourceManager::destroyInstance();
    }
}
