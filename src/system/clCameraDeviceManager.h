#pragma once

#include "common/teSingleton.h"

// The USB camera picture as a texture, advanced once per frame.
//
// Stand-in until the camera module exists: there is no camera, so there is no picture.
class clCameraDeviceManager : public teSingleton<clCameraDeviceManager> {
public:
    clCameraDeviceManager();
    ~clCameraDeviceManager();

    void Update() { ++m_updates; }
    int updates() const { return m_updates; }

private:
    int m_updates = 0;
};
