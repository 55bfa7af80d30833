/*
 * Keeps the whole page state in m_page: the constructor fills in the volume, Row changes the
 * values, Run acts on the buttons and Draw prints the result. Each pass of Run moves the cursor
 * and applies left/right before it reads the buttons, so a press already uses the value changed in
 * that pass. A new tone or fade time is only stored until a button uses it, while a new volume
 * goes to the sound layer at once.
 */
#include "debug/quiber/testSoundBgm.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "testmode/clTestMode.h"

#include <algorithm>

using namespace nsQuiber;

clDebugSoundBgmThread::clDebugSoundBgmThread() {
    // Without a test mode instance the level stays at the 0 that stPage starts with.
    if (clTestMode const* const store = clTestMode::getInstance()) {
        m_page.volume = store->m_param[TM_VOL_BGM];
    }
}

clDebugSoundBgmThread::~clDebugSoundBgmThread() {
    nsAudio::SNDStreamStop();
}

void clDebugSoundBgmThread::Row(int step, int held) {
    switch (m_page.cursor) {
        case 0:
            m_page.tone = step != 0 ? Wrap(m_page.tone, step, TONES) : m_page.tone;
            break;
        case 1:
            // Takes the held value, so the time can move on every pass. It stops at 0 and has no
            // upper limit here: a held value of -1 turns 1000 into 900.
            m_page.fade_ms = std::max(0, m_page.fade_ms + held * FADE_STEP_MS);
            break;
        case 2:
            // The test keeps the volume call to passes with a real step; without it the level
            // would be sent on every pass spent on this row.
            if (step != 0) {
                m_page.volume = Wrap(m_page.volume, step, VOLUMES);
                nsAudio::SNDSetBgmVolume(m_page.volume);
            }
            break;
        default:
            break;
    }
}

void clDebugSoundBgmThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        Row(LeftRightTrigger(), LeftRightHeld());
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            // The stream that may still be running is stopped before the chosen one is readied.
            nsAudio::SNDStreamStop();
            nsAudio::SNDStreamReady(m_page.tone, nsAudio::SND_READY_AUTO);
        }
        if (Trigger(BUTTON_X)) {
            nsAudio::SNDStreamStop();
        }
        if (Trigger(BUTTON_A)) {
            nsAudio::SNDStreamPlay(static_cast<emBgmType>(m_page.tone), m_page.fade_ms,
                                   nsAudio::SND_CTRL_RESTART);
        }
        if (Trigger(BUTTON_SHARP)) {
            nsAudio::SNDStreamFadeOut(m_page.fade_ms);
        }
        Yield();
    }
    nsAudio::SNDStreamStop();
}

void clDebugSoundBgmThread::Draw() {
    DrawTitle("Debug QUIBER sound BGM");
    DrawBody(Format("BGM          %02d / %02d \n", m_page.tone, TONES - 1) +
             Format("FADE_TIME    %d msec\n", m_page.fade_ms) + Format("TESTMODE VOL %d \n", m_page.volume) +
             "EXIT\n");
    DrawCursor(m_page.cursor, 100.0f, DATRUMS_LEFT_TOP);
    DrawFooter(std::string(" o : play \n x : stop \n A : fade in\n # : fade out\n") +
               (nsAudio::SNDStreamIsPlaying() ? "play" : "stop"));
}

int SeqDebugQuiberSoundBgm(int) {
    return LaunchPage<clDebugSoundBgmThread>();
}
