/*
 * Resets the race engine's status records and condenses their detail flags into one error and one
 * warning byte.
 */
#include "game/car_interface/carSeqStatus.h"

namespace {

bool Any(uint8_t const (&flags)[TARGET_SLOTS]) {
    for (uint8_t flag : flags) {
        if (flag != 0) return true;
    }
    return false;
}

}  // namespace

void SSeqInitStatus::SetDefault() {
    *this = SSeqInitStatus();
}

// Both summary bytes are recomputed from the flags, so call it after the last flag is set. The
// returned copy does not follow later changes.
SSeqInitStatus SSeqInitStatus::CheckAll() {
    bError = (bFrameRate != 0 || bDoubleInit != 0 || bConfig != 0 || Any(bLoadFailed) || Any(bCourseMismatch)) ? 1 : 0;
    bWarning = Any(bIsCpu) ? 1 : 0;
    return *this;
}

void SSeqExecStatus::SetDefault() {
    *this = SSeqExecStatus();
}

SSeqExecStatus SSeqExecStatus::CheckAll() {
    bError = bNotExecuted != 0 ? 1 : 0;
    bWarning = bLinkWaiting != 0 ? 1 : 0;
    return *this;
}

void SSeqEndStatus::SetDefault() {
    *this = SSeqEndStatus();
}

SSeqEndStatus SSeqEndStatus::CheckAll() {
    bError = (bNotEnded != 0 || bTargetSave != 0) ? 1 : 0;
    // No end flag ranks as a warning.
    bWarning = 0;
    return *this;
}
