/*
 * Idles for ten frames and then sets no next sequence; SeqWait launches it with loading paused and
 * the 128K split chosen in the loading settings.
 */
#include "seq/clSeqWaitThread.h"

#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"

void clSeqWaitThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    for (int frame = 0; frame < FRAMES; ++frame) {
        Yield();
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqWait() {
    stScreenLoading loading;
    loading.pause = true;
    loading.split = clFileCacheManager::SPLIT_128K;
    return RunScreen<clSeqWaitThread>(clSeqWaitThread::NAME, loading);
}
