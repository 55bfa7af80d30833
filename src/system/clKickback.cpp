#include "system/clKickback.h"

clKickback::clKickback() {
    sm_instance = this;
}

clKickback::~clKickback() = default;
