#include "seq/clSeqDressUpPartsThread.h"

#include "seq/system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"

void clSeqDressUpPartsThread::Run(void*) {
    stSeqScreenLog const log("dress up parts");
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

clFiber* CreateDressUpParts() { return CreateScreen<clSeqDressUpPartsThread>("dress up parts"); }
