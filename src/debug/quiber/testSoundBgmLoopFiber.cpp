/*
 * Plays one piece per fiber and lets the launcher start the next. The piece number and the count
 * are static because m_page begins anew with each fiber. Run moves both on just before it returns,
 * so the next fiber finds its piece ready.
 */
#include "debug/quiber/testSoundBgmLoopFiber.h"

#include "audio/SNDInterface.h"
#include "debug/quiber/QuiberPage.h"
#include "system/clAppSystem.h"

using namespace nsQuiber;

int clDebugSoundBgmLoopFiberThread::BGM_TYPE = 0;
int clDebugSoundBgmLoopFiberThread::LOOP_COUNT = 0;

clDebugSoundBgmLoopFiberThread::~clDebugSoundBgmLoopFiberThread() {
    nsAudio::SNDStreamStop();
}

void clDebugSoundBgmLoopFiberThread::Run(void*) {
    float const frameSeconds = clAppSystem::getInstance()->getFrameSec();
    nsAudio::SNDStreamReady(BGM_TYPE, nsAudio::SND_READY_AUTO);
    for (;;) {
        m_page.elapsed += frameSeconds;
        // Tested before the first Yield, so a piece that is not reported as playing straight after
        // the ready call ends the fiber in its first pass.
        if (m_page.elapsed >= PIECE_SECONDS || !nsAudio::SNDStreamIsPlaying()) {
            break;
        }
        Yield();
    }
    BGM_TYPE = Wrap(BGM_TYPE, 1, TONES);
    ++LOOP_COUNT;
}

void clDebugSoundBgmLoopFiberThread::Draw() {
    DrawTitle("Debug QUIBER sound loop BGM fiber");
    DrawBody(Format("BGM          %02d / %02d \n", BGM_TYPE, TONES - 1));
    DrawFooter(Format("loop %d", LOOP_COUNT));
}

int SeqDebugQuiberSoundBgmLoopFiber(int) {
    for (;;) {
        int const id = LaunchPage<clDebugSoundBgmLoopFiberThread>();
        // Any other id means that only this piece is over, and the loop launches the next fiber.
        if (id == SEQ_ID_QUIT) {
            return id;
        }
    }
}
