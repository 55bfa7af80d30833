/*
 * Runs a still picture page on a fiber: Run waits for the picture to become bound, holds it for a
 * fixed number of frames, then sets the next sequence id. Each wait goes through the local Yield,
 * which steps the picture and lamps.
 */
#include "seq/attract/clSeqAdvisoryNoteThead.h"

#include "common/clSpriteAnime.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clLampPack.h"

struct clSeqAdvisoryNoteThead::stPimpl {
    clSpriteAnime picture;
    clLampPack lamps;
};

clSeqAdvisoryNoteThead::clSeqAdvisoryNoteThead() : m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->picture.setAnime(ANIME, ANM_HOLD, 0, 1, 1);
    m_pimpl->picture.loadSprite();
    m_pimpl->lamps.SetType(clLampPack::TYPE_GAME_MENU);
}

clSeqAdvisoryNoteThead::~clSeqAdvisoryNoteThead() {
    m_pimpl->picture.freeSprite();
}

// Steps the picture before giving up the frame; without that update Run's first loop could wait
// forever.
void clSeqAdvisoryNoteThead::Yield() {
    m_pimpl->picture.update();
    m_pimpl->lamps.Update();
    clFiber::Yield();
}

void clSeqAdvisoryNoteThead::Run(void*) {
    // A picture that cannot be read never reports an end; it still leaves after the 180 frames.
    while (m_pimpl->picture && !m_pimpl->picture.isBound()) {
        Yield();
    }
    for (int frame = 0; frame < AFTER_END_FRAMES; ++frame) {
        Yield();
    }
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqAdvisoryNoteThead::Draw() {
    m_pimpl->picture.draw();
}

int SeqAdvisoryNote() {
    return RunFlowSequence<clSeqAdvisoryNoteThead>("advisory note");
}
