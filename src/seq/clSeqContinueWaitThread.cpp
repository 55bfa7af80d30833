/*
 * Holds a continued play until the partners of the previous LAN battle have decided. Run fades in,
 * plays a voice, asks CountDecided once per frame until its tally is settled, then fades out and
 * sets the next sequence. The waits go through Yield, which advances the waiting animation before
 * ending the turn, so it keeps moving during the fades too.
 */
#include "seq/clSeqContinueWaitThread.h"

#include "audio/SNDInterface.h"
#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"

namespace {

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

}  // namespace

struct clSeqContinueWaitThread::stPimpl {
    std::unique_ptr<clSpriteAnime> m_wait;
};

clSeqContinueWaitThread::stDecision clSeqContinueWaitThread::CountDecided(unsigned mask) {
    stDecision out;
    clNet const* const net = clNet::getInstance();
    clGame const* const game = clGame::getInstance();
    // With no link or play state the tally stays 0 of 0, which counts as settled, so the screen
    // does not wait forever.
    if (net == nullptr || game == nullptr) return out;
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if ((mask & (1u << pcb)) == 0 || !net->CheckFound(pcb) || !net->isFound(pcb)) continue;
        ++out.members;
        // With mask 5, own cabinet 0 and cabinet 2 still undecided, the tally is 1 of 2 and the
        // wait goes on; it becomes 2 of 2 when cabinet 2 enters the new battle, or 1 of 1 when it
        // drops off the link.
        if (pcb == game->m_own_pcb || net->isBattleEntry(pcb) || net->getBattlePcbBitOld(pcb) == 0) ++out.decided;
    }
    return out;
}

clSeqContinueWaitThread::clSeqContinueWaitThread() : m_pimpl(std::make_unique<stPimpl>()) {
    m_pimpl->m_wait = std::make_unique<clSpriteAnime>(nullptr);
    m_pimpl->m_wait->setAnime(ANIME_WAIT, ANM_LOOP, 0, 0, 1);
    m_pimpl->m_wait->loadSprite();
}

clSeqContinueWaitThread::~clSeqContinueWaitThread() = default;

void clSeqContinueWaitThread::Yield() {
    m_pimpl->m_wait->update();
    clFiber::Yield();
}

void clSeqContinueWaitThread::FadeTo(float from, float to) {
    clFader* const fader = Fader();
    if (fader == nullptr) return;
    fader->setFade(from, to, FADE_SECONDS, true);
    while (fader->getFade() != fader->getTarget()) Yield();
}

void clSeqContinueWaitThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    FadeTo(0.0f, 1.0f);
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE_WAIT));
    for (;;) {
        clGame const* const game = clGame::getInstance();
        if (CountDecided(game != nullptr ? game->m_battle_bits_old : 0u).Settled()) break;
        Yield();
    }
    FadeTo(1.0f, 0.0f);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqContinueWaitThread::Draw() { m_pimpl->m_wait->draw(); }

int SeqContinueWait() { return RunScreen<clSeqContinueWaitThread>(clSeqContinueWaitThread::NAME); }
