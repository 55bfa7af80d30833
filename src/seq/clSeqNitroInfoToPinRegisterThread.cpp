#include "seq/clSeqNitroInfoToPinRegisterThread.h"

#include "seq/system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"

void clSeqNitroInfoToPinRegisterThread::Run(void*) {
    stSeqScreenLog const log("nitro info to pin register");
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

clFiber* CreateNitroInfoToPinRegister() { return CreateScreen<clSeqNitroInfoToPinRegisterThread>("nitro info to pin register"); }
