/*
 * Starts and stops a single fixed one-shot so that it can be heard without any volume or frequency
 * set by the page. The cursor only chooses between playing and leaving, as no row changes the
 * number.
 */
#include "debug/quiber/testSoundMixerTest.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "zvSound2/common/zvSound2.h"

using namespace nsQuiber;

clDebugSoundMixerTestThread::~clDebugSoundMixerTestThread() {
    zvSound2KeyAllOff();
}

void clDebugSoundMixerTestThread::Run(void*) {
    // Converted once in front of the loop, which is enough because m_page.number keeps its initial
    // value of 7.
    nsAudio::emOneshotType const oneshot = static_cast<nsAudio::emOneshotType>(m_page.number);
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        if (Trigger(BUTTON_O)) {
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            nsAudio::SNDOneshotPlay(oneshot);
        }
        if (Trigger(BUTTON_X)) {
            nsAudio::SNDOneshotStop(oneshot);
        }
        Yield();
    }
    // Silences a one-shot still sounding when EXIT is chosen; the destructor makes the same call
    // for a fiber that ends without getting here.
    zvSound2KeyAllOff();
}

void clDebugSoundMixerTestThread::Draw() {
    DrawTitle("Debug QUIBER sound ONESHOT");
    bool const playing = nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(m_page.number));
    DrawBody(Format("ONESHOT      %02d / %02d \n", m_page.number, ONESHOT_LAST) + "EXIT\n\n\n\n" +
             (playing ? "PLAYING\n" : "STOPING\n"));
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundMixerTest(int) {
    return LaunchPage<clDebugSoundMixerTestThread>();
}
