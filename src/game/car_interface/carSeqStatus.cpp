#include "game/car_interface/carSeqStatus.h"

#include "Wraps/vxCSE.h"

namespace {

bool Any(uint8_t const (&flags)[TARGET_SLOTS]) {
    for (uint8_t flag : flags) {
        if (flag != 0) return true;
    }
    return false;
}

char const* ErrorText(uint8_t flag) {
    return flag != 0 ? "ERROR !!" : "no error";
}

char const* WarningText(uint8_t flag) {
    return flag != 0 ? "WARNING." : "no warning";
}

char const* OkText(uint8_t flag, bool warning) {
    if (flag == 0) return "ok.";
    return warning ? "WARNING." : "ERROR !!";
}

}  // namespace

void SSeqInitStatus::SetDefault() {
    *this = SSeqInitStatus();
}

SSeqInitStatus SSeqInitStatus::CheckAll() {
    bError = (bFrameRate != 0 || bDoubleInit != 0 || bConfig != 0 || Any(bLoadFailed) || Any(bCourseMismatch)) ? 1 : 0;
    bWarning = Any(bIsCpu) ? 1 : 0;
    return *this;
}

void SSeqInitStatus::Print() const {
    vx::MesPrint("-------- SeqInitStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  Frame Rate : %s\n", OkText(bFrameRate, false));
    vx::MesPrint("  Double Initialize : %s\n", OkText(bDoubleInit, false));
    vx::MesPrint("  Config : %s\n", OkText(bConfig, false));
    for (int i = 0; i < TARGET_SLOTS; ++i) {
        vx::MesPrint("  target[%d]:  Load:%s  Course:%s  IsCpu:%s\n", i, OkText(bLoadFailed[i], false),
                     OkText(bCourseMismatch[i], false), OkText(bIsCpu[i], true));
    }
}

void SSeqExecStatus::SetDefault() {
    *this = SSeqExecStatus();
}

SSeqExecStatus SSeqExecStatus::CheckAll() {
    bError = bNotExecuted != 0 ? 1 : 0;
    bWarning = bLinkWaiting != 0 ? 1 : 0;
    return *this;
}

void SSeqExecStatus::Print() const {
    vx::MesPrint("-------- SeqExecStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  NotExecuted : %s\n", OkText(bNotExecuted, false));
    vx::MesPrint("  Link Waiting : %s\n", OkText(bLinkWaiting, true));
}

void SSeqEndStatus::SetDefault() {
    *this = SSeqEndStatus();
}

SSeqEndStatus SSeqEndStatus::CheckAll() {
    bError = (bNotEnded != 0 || bTargetSave != 0) ? 1 : 0;
    bWarning = 0;
    return *this;
}

void SSeqEndStatus::Print() const {
    vx::MesPrint("-------- SeqEndStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  NotEnded : %s\n", OkText(bNotEnded, false));
    vx::MesPrint("  Target Save : %s\n", OkText(bTargetSave, false));
}
