/*
 * Ends the process from Xlib's I/O error handler, flushing its line first because _exit() leaves
 * stdio buffers unwritten.
 */
#include "main/clDisplayLoss.h"

#include "xarnCore/xarnCore.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

int OnDisplayLost(Display*) {
    xarnCoreStopOutput();
    std::printf("%s\n", clDisplayLoss::LINE);
    std::fflush(stdout);
    _exit(1);
}

}  // namespace

void clDisplayLoss::Install() {
    XSetIOErrorHandler(&OnDisplayLost);
}
