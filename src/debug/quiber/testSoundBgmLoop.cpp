/*
 * Steps through the pieces by adding up frame time instead of asking the stream whether it has
 * ended. Nothing plays until the first "o"; from then on m_page.started stays set, so later
 * presses have no effect. Run has no way out of its loop, which leaves the final stop to the
 * destructor.
 */
#include "debug/quiber/testSoundBgmLoop.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "system/clAppSystem.h"

using namespace nsQuiber;

clDebugSoundBgmLoopThread::~clDebugSoundBgmLoopThread() {
    nsAudio::SNDStreamStop();
}

void clDebugSoundBgmLoopThread::Run(void*) {
    float const frameSeconds = clAppSystem::getInstance()->getFrameSec();
    for (;;) {
        if (!m_page.started && Trigger(BUTTON_O)) {
            m_page.started = true;
            nsAudio::SNDStreamPlay(static_cast<emBgmType>(m_page.tone), 1, nsAudio::SND_CTRL_RESTART);
        }
        if (m_page.started) {
            m_page.elapsed += frameSeconds;
            // With frames of 1/60 second a piece gets about 1500 passes. The reset to 0 drops any
            // overshoot, so it does not shorten the next piece.
            if (m_page.elapsed >= PIECE_SECONDS) {
                m_page.elapsed = 0.0f;
                m_page.tone = Wrap(m_page.tone, 1, TONES);
                nsAudio::SNDStreamStop();
                nsAudio::SNDStreamReady(m_page.tone, nsAudio::SND_READY_AUTO);
                // Goes up by one at each change of piece, not once per trip through all twelve.
                ++m_page.loop_count;
            }
        }
        Yield();
    }
}

void clDebugSoundBgmLoopThread::Draw() {
    DrawTitle("Debug QUIBER sound loop BGM");
    DrawBody(Format("BGM          %02d / %02d \n", m_page.tone, TONES - 1));
    DrawCursor(m_page.cursor, 100.0f, DATRUMS_LEFT_TOP);
    DrawFooter(Format(nsAudio::SNDStreamIsPlaying() ? "play %d" : "stop %d", m_page.loop_count));
}

int SeqDebugQuiberSoundBgmLoop(int) {
    return LaunchPage<clDebugSoundBgmLoopThread>();
}
