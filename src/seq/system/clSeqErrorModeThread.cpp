/*
 * Holds the error display up by setting its show flag and updating it once per turn until the
 * application's test flag is set. Run then hides it, clears the error state and asks for no next
 * sequence, while Draw paints the same object and counts frames.
 */
#include "seq/system/clSeqErrorModeThread.h"

#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clDrawError.h"
#include "system/clGraphics.h"

void clSeqErrorModeThread::Run(void*) {
    clApplication* const application = clApplication::getInstance();
    while (!application->m_test_mode) {
        if (clDrawError* const drawError = clDrawError::getInstance()) {
            drawError->m_show = true;
            drawError->update();
        }
        Yield();
    }
    m_frames = 0;
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->m_show = false;
    }
    application->m_error_active = false;
    application->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqErrorModeThread::Draw() {
    if (clDrawError* const drawError = clDrawError::getInstance()) {
        drawError->draw();
    }
    ++m_frames;
    // The count is raised before this test, so with a limit of 2 the third frame is the first to
    // stop the buffer.
    if (m_frames > FRAMES_BEFORE_FREEZE) {
        if (clGraphics* const graphics = clGraphics::getInstance()) {
            graphics->stoppedBuffer(true);
        }
    }
}

int SeqErrorModeThread() {
    return RunFlowSequence<clSeqErrorModeThread>("error");
}
