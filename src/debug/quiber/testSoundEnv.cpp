/*
 * Plays one tone at a time from a fixed bank, with the voice at the same point as the listener.
 * Left and right choose the tone only while the cursor is on the first row, and a new choice is
 * not heard until "o" is pressed. The listener is set up once in the constructor and passed by
 * pointer with each key-on.
 */
#include "debug/quiber/testSoundEnv.h"

#include "debug/quiber/QuiberPage.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2_3D.h"

using namespace nsQuiber;

clDebugSoundEnvThread::clDebugSoundEnvThread() {
    m_listener.vPosition = {0.0f, 0.0f, 0.0f};
    m_listener.vVector = {0.0f, 0.0f, 0.0f};
    // The head points along negative z with positive y up, two directions at right angles.
    m_listener.vHead = {0.0f, 0.0f, -1.0f};
    m_listener.vUp = {0.0f, 1.0f, 0.0f};
    m_listener.nMicType = -1;
}

clDebugSoundEnvThread::~clDebugSoundEnvThread() {
    zvSound2KeyAllOff();
}

void clDebugSoundEnvThread::Run(void*) {
    for (;;) {
        m_page.cursor = MoveCursor(m_page.cursor, ROWS);
        if (m_page.cursor == 0) {
            m_page.tone = Wrap(m_page.tone, LeftRightTrigger(), TONES);
        }
        if (Trigger(BUTTON_O)) {
            // Comes before the exit test, so "o" silences the old tone on both rows and a new tone
            // never joins the previous one.
            zvSound2KeyAllOff();
            if (m_page.cursor == ROW_EXIT) {
                break;
            }
            zvVECTOR3 const position{0.0f, 0.0f, 0.0f};
            zvVECTOR3 const velocity{0.0f, 0.0f, 0.0f};
            // The id is not kept, because the page stops its voices with the all-off call and not
            // one by one.
            uint32_t id = 0;
            zvSound2_3DKeySetOnID(BANK, m_page.tone, 1.0f, 0, &m_listener, &position, &velocity, 0.0f, &id);
        }
        if (Trigger(BUTTON_X)) {
            zvSound2KeyAllOff();
        }
        Yield();
    }
    zvSound2KeyAllOff();
}

void clDebugSoundEnvThread::Draw() {
    DrawTitle("Debug QUIBER sound Env");
    DrawBody(Format("Env      %02d / %02d \n", m_page.tone, TONES - 1) + "EXIT\n\n\n\n");
    DrawCursor(m_page.cursor, 105.0f, DATRUMS_LEFT_MIDDLE);
}

int SeqDebugQuiberSoundEnv(int) {
    return LaunchPage<clDebugSoundEnvThread>();
}
