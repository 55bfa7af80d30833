#include "seq/clSeqFlowApp.h"

#include "seq/clSeqStandby.h"
#include "seq/system/SeqLaunch.h"

int SeqFlowApp() {
    return RunFlowSequence<clSeqStandby>("standby");
}
