#include "system/clCameraDeviceManager.h"

clCameraDeviceManager::clCameraDeviceManager() {
    sm_instance = this;
}

clCameraDeviceManager::~clCameraDeviceManager() = default;
