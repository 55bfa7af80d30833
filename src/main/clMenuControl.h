#pragma once

#include "common/teSingleton.h"

// Present from start-up to shutdown; it holds nothing.
class clMenuControl : public teSingleton<clMenuControl> {
public:
    clMenuControl() { sm_instance = this; }
    ~clMenuControl() = default;
};
