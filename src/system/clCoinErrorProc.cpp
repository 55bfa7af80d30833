#include "system/clCoinErrorProc.h"

clCoinErrorProc* clCoinErrorProc::create() {
    if (sm_instance == nullptr) {
        new clCoinErrorProc();
    }
    return sm_instance;
}

clCoinErrorProc::clCoinErrorProc() {
    sm_instance = this;
}

clCoinErrorProc::~clCoinErrorProc() = default;

void clCoinErrorProc::update(clFiber*) {
    m_error_before = m_error;
}
