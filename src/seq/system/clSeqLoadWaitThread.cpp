/*
 * Covers the screen with a sprite while the shared fader runs. The constructor loads the sprite,
 * Run steps it once per yielded frame until the fader arrives, and the destructor frees it.
 */
#include "seq/system/clSeqLoadWaitThread.h"

#include "common/clSpriteAnime.h"
#include "common/clFader.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"

namespace {

clFader* ScreenFader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

}  // namespace

clSeqLoadWaitThread::clSeqLoadWaitThread() : m_cover(std::make_unique<clSpriteAnime>()) {
    m_cover->setAnime(COVER_ANIME, ANM_ONCE, 0, 1, 1);
    m_cover->loadSprite();
}

// Repeats the fade's end values with zero duration, so a sequence ended in mid-fade does not leave
// the fader part-way.
clSeqLoadWaitThread::~clSeqLoadWaitThread() {
    m_cover->freeSprite();
    if (clFader* const fader = ScreenFader()) {
        fader->setFade(0.0f, 1.0f, 0.0f, true);
    }
}

void clSeqLoadWaitThread::YieldAfterStep() {
    m_cover->update();
    Yield();
}

void clSeqLoadWaitThread::Run(void*) {
    clFader* const fader = ScreenFader();
    if (fader != nullptr) {
        fader->setFade(0.0f, 1.0f, FADE_SECONDS, true);
        // The exact comparison needs the fader to land on its target value itself.
        while (fader->getFade() != fader->getTarget()) {
            YieldAfterStep();
        }
    }
    YieldAfterStep();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqLoadWaitThread::Draw() {
    m_cover->draw();
}

int SeqLoadWait() {
    return RunFlowSequence<clSeqLoadWaitThread>("load wait");
}
