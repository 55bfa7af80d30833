/*
 * Starts the page's voice, shows the page and leaves it again, then ends with no following
 * sequence; the showing and leaving are steps inherited from the base page, and no link exchange
 * runs here.
 */
#include "seq/clSeqGameRule3Thread.h"

#include "audio/SNDInterface.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/rule/clGameRule3_2D.h"
#include "system/clApplication.h"

clSeqGameRule3Thread::clSeqGameRule3Thread() : clSeqGameRuleDevPage(std::make_unique<clGameRule3_2D>(), true) {}

void clSeqGameRule3Thread::Run(void*) {
    stSeqScreenLog const log(NAME);
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE));
    ShowPage();
    LeavePage();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqGameRule3() {
    return RunScreen<clSeqGameRule3Thread>(clSeqGameRule3Thread::NAME);
}
