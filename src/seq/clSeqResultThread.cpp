/*
 * Runs a small page loop: each frame moves the finish banner on, and a fresh accelerator press
 * from the input devices leaves the loop and sets SEQ_ID_NONE as the next sequence.
 */
#include "seq/clSeqResultThread.h"

#include "common/clSpriteFont.h"
#include "game/clGame.h"
#include "race_console/clRaceFinish.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"
#include "system/clInputDevice.h"

clSeqResultThread::clSeqResultThread() : m_finish(std::make_unique<clRaceFinish>()) {
    // The banner waits hidden for a goal; on this page it is shown from the start.
    m_finish->Goal();
}

clSeqResultThread::~clSeqResultThread() = default;

void clSeqResultThread::Run(void*) {
    stSeqScreenLog const log("result");
    for (;;) {
        clInputDevice const* const input = clInputDevice::getInstance();
        // Tested before the update, so a press on the first frame ends the page at once; without
        // an input device the page keeps running.
        if (input != nullptr && input->getTrigger(clInputDevice::BUTTON_ACCEL, clInputDevice::DEVICE_ALL)) break;
        m_finish->Update();
        Yield();
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqResultThread::Draw() {
    clGame::DrawPrint(CAPTION_X, CAPTION_Y, CAPTION, FONT_28, static_cast<DATRUMS_ID>(3));
    m_finish->Draw();
}

int SeqResult() { return RunScreen<clSeqResultThread>("result"); }
