#pragma once

#include "common/teSingleton.h"

// The car frame buffers. Stand-in until the car display exists: it holds no buffers.
class clCarFBOManager : public teSingleton<clCarFBOManager> {
public:
    clCarFBOManager() { sm_instance = this; }
    ~clCarFBOManager() = default;
};
