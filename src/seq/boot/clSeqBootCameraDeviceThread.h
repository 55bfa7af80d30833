#pragma once

#include "system/clFiber.h"

// The boot's camera start-up: starts the camera when it is used (USE_CAMERA_DEVICE and CAMERA
// POWER AUTO or manually ON) and polls, one step per frame, until the start-up has finished;
// releases it otherwise.
class clSeqBootCameraDeviceThread : public clFiber {
public:
    void Run(void* argument);

    // Whether the camera takes part, from the configuration and the emergency settings.
    static bool IsCameraUsed();

    bool m_failed = false;  // the camera was not found or reported an error
};
