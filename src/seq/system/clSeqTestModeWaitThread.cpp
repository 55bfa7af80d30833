/*
 * Clears the next sequence id in a single turn and returns without ever yielding.
 */
#include "seq/system/clSeqTestModeWaitThread.h"

#include "system/SeqLaunch.h"
#include "system/clApplication.h"

void clSeqTestModeWaitThread::Run(void*) {
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqTestModeWaitThread() {
    return RunFlowSequence<clSeqTestModeWaitThread>("test mode wait");
}
