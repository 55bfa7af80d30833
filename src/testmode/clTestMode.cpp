#include "testmode/clTestMode.h"

clTestMode::clTestMode() {
    sm_instance = this;
}

clTestMode::~clTestMode() = default;
