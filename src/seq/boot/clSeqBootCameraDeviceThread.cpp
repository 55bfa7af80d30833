/*
 * Brings the camera up without holding up the frame loop: IsCameraUsed picks start or release, and
 * the fiber then yields between polls of the manager.
 */
#include "seq/boot/clSeqBootCameraDeviceThread.h"

#include "common/clConfig.h"
#include "system/clCameraDeviceManager.h"
#include "testmode/clTestMode.h"

bool clSeqBootCameraDeviceThread::IsCameraUsed() {
    if (!clConfig::getInstanceOrDefaults().USE_CAMERA_DEVICE) {
        return false;
    }
    clTestMode const* const testMode = clTestMode::getInstance();
    // Without a test mode, or with its manual flag off, the configuration alone decides.
    return testMode == nullptr || !testMode->m_camera_manual_flag || testMode->m_camera_flag;
}

void clSeqBootCameraDeviceThread::Run(void*) {
    if (clCameraDeviceManager* const camera = clCameraDeviceManager::getInstance()) {
        if (IsCameraUsed()) {
            camera->Init();
            while (!camera->WaitInit()) {
                Yield();
            }
            m_failed = camera->IsError() || !camera->IsDevice();
        } else {
            camera->Release();
        }
    }
    Yield();
}
