/*
 * Prints a notice and returns SEQ_ID_NONE, so the attract loop moves on.
 */
#include "seq/SeqAttractDemo.h"

#include "system/emSeqId.h"

#include <cstdio>

int SeqAttractDemo() {
    std::printf("[SEQ] demo (not built yet)\n");
    std::fflush(stdout);
    return SEQ_ID_NONE;
}
