/*
 * Prints the init, exec and end status records as text through the engine's message output. The
 * flags are fault flags: zero means fine, and nonzero is worded as an error or a warning by small
 * helpers shared by the three printers. Printing reads the records and changes nothing.
 */
#include "game/car_interface/carSeqStatus.h"

#include "Wraps/vxCSE.h"

// The status records' printing goes through the engine's debug output, so it lives beside it
// rather than with the records in game/.

namespace {

char const* ErrorText(uint8_t flag) {
    return flag != 0 ? "ERROR !!" : "no error";
}

char const* WarningText(uint8_t flag) {
    return flag != 0 ? "WARNING." : "no warning";
}

// A set flag means the check failed, despite the helper's name; `warning` picks the milder word
// for conditions that are not errors.
char const* OkText(uint8_t flag, bool warning) {
    if (flag == 0) return "ok.";
    return warning ? "WARNING." : "ERROR !!";
}

}  // namespace

void SSeqInitStatus::Print() const {
    vx::MesPrint("-------- SeqInitStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  Frame Rate : %s\n", OkText(bFrameRate, false));
    vx::MesPrint("  Double Initialize : %s\n", OkText(bDoubleInit, false));
    vx::MesPrint("  Config : %s\n", OkText(bConfig, false));
    for (int i = 0; i < TARGET_SLOTS; ++i) {
        // A CPU target is reported as a warning, while a failed load or a course mismatch is
        // reported as an error.
        vx::MesPrint("  target[%d]:  Load:%s  Course:%s  IsCpu:%s\n", i, OkText(bLoadFailed[i], false),
                     OkText(bCourseMismatch[i], false), OkText(bIsCpu[i], true));
    }
}

void SSeqExecStatus::Print() const {
    vx::MesPrint("-------- SeqExecStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  NotExecuted : %s\n", OkText(bNotExecuted, false));
    vx::MesPrint("  Link Waiting : %s\n", OkText(bLinkWaiting, true));
}

void SSeqEndStatus::Print() const {
    vx::MesPrint("-------- SeqEndStatus --------\n");
    vx::MesPrint("  %s\n", ErrorText(bError));
    vx::MesPrint("  %s\n", WarningText(bWarning));
    vx::MesPrint("  NotEnded : %s\n", OkText(bNotEnded, false));
    vx::MesPrint("  Target Save : %s\n", OkText(bTargetSave, false));
}
