/*
 * Launches a page whose Run clears the next sequence and returns without yielding.
 */
#include "debug/malsen/seq_debug_malsen.h"

#include "debug/quiber/QuiberPage.h"

void clSeqDebugMalsenThread::Run(void*) {
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqDebugMalsen() {
    return nsQuiber::LaunchPage<clSeqDebugMalsenThread>();
}
