#include "seq/clSeqUseFotaviLicense.h"

#include "seq/system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"

void clSeqUseFotaviLicense::Run(void*) {
    stSeqScreenLog const log("use fotavi license");
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

clFiber* CreateUseFotaviLicense() { return CreateScreen<clSeqUseFotaviLicense>("use fotavi license"); }
