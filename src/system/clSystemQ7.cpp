#include "system/clSystemQ7.h"

#include <cstdio>

bool clSystemQ7::init(bool useIoBoard, bool again) {
    if (sm_initialised) {
        return true;
    }
    sm_initialised = true;
    sm_jamma_flag = useIoBoard;
    if (!useIoBoard) {
        return true;
    }
    if (!OpenBoard(again)) {
        sm_jamma_flag = false;
        sm_error = true;
        return false;
    }
    return true;
}

bool clSystemQ7::OpenBoard(bool again) {
    if (!again) {
        std::printf("[JVS] no I/O board driver in this build\n");
    }
    return false;
}

void clSystemQ7::final() {
    sm_initialised = false;
}
