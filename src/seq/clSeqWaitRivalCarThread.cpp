/*
 * Gathers linked cabinets for a battle and settles which of them take part, while showing the
 * player's car. Run publishes its join state before each of the two network waits, because the own
 * cabinet is checked along with the partners. WaitEntries collects the ready cabinets in m_ready,
 * Run copies that mask to the game and the link, and WaitMask then holds until the members agree.
 * The waits share the class's Yield, which updates background, car, lights and title before ending
 * the turn.
 */
#include "seq/clSeqWaitRivalCarThread.h"

#include "audio/SNDInterface.h"
#include "common/clFader.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteManager.h"
#include "draw/clLightControl.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "network/clProtocolRecords.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/common/clCommonBG.h"
#include "seq/wait_rival/cl2DMenuForCarDisp.h"
#include "seq/wait_rival/clCarMenu.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"

namespace {

constexpr int PCB_COUNT = clGame::PCB_COUNT;

clFader* Fader() {
    clGraphics* const graphics = clGraphics::getInstance();
    return graphics != nullptr ? graphics->getFader() : nullptr;
}

void SetFade(float from, float to, float seconds) {
    if (clFader* const fader = Fader()) {
        fader->setFade(from, to, seconds, true);
    }
}

// Without a fader the fade counts as reached, so WaitFade cannot hang on missing graphics. The
// comparison is exact: the wait ends when the level equals the target, not when it is merely
// close.
bool FadeReached() {
    clFader const* const fader = Fader();
    return fader == nullptr || fader->getFade() == fader->getTarget();
}

// The own state is kept in m_scene, where JoinState reads it, and is copied to the link for the
// partners. The game object must exist; the network may be absent.
void PublishJoinState(int state) {
    clGame::getInstance()->m_scene = state;
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(state);
    }
}

// The link's copies hold the partners' join states; the own one is the play's.
int JoinState(int pcb) {
    clGame const& game = *clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    return pcb == game.m_own_pcb || net == nullptr ? game.m_scene : net->getJoinState(pcb);
}

}  // namespace

struct clSeqWaitRivalCarThread::stPimpl {
    std::unique_ptr<clCommonBG> m_background;
    std::unique_ptr<clSpriteAnime> m_title;
    std::unique_ptr<nsSeqWaitRival::cl2DMenuForCarDisp> m_car_display;
    stNetFaceData m_face;
    uint8_t m_ready = 0;
};

clSeqWaitRivalCarThread::clSeqWaitRivalCarThread() : m_pimpl(std::make_unique<stPimpl>()) {
    stPimpl& p = *m_pimpl;
    p.m_car_display = std::make_unique<nsSeqWaitRival::cl2DMenuForCarDisp>(nsSeqWaitRival::cl2DMenuForCarDisp::ReadParam());
    p.m_title = std::make_unique<clSpriteAnime>();
    p.m_title->setAnime(TITLE_ANIME, ANM_HIDE, 0, 0, 1);
    p.m_title->loadSprite();
    p.m_background = std::make_unique<clCommonBG>();
}

clSeqWaitRivalCarThread::~clSeqWaitRivalCarThread() {
    stPimpl& p = *m_pimpl;
    p.m_title->freeSprite();
    // Run's closing fade leaves the level at 0. This sets it back to 1 over zero seconds, so the
    // darkness does not outlast the screen.
    SetFade(0.0f, 1.0f, 0.0f);
    p.m_car_display.reset();
    p.m_title.reset();
    p.m_background.reset();
    m_pimpl.reset();
}

uint8_t clSeqWaitRivalCarThread::GetReadyMask() const {
    return m_pimpl->m_ready;
}

void clSeqWaitRivalCarThread::CopyLights() {
    clLightControl* const lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    int const set = lights->getCurrentSet();
    for (int i = 0; i < 2; ++i) {
        lights->setLight(set, i, m_pimpl->m_car_display->Light(i));
        lights->setEnable(set, i, true);
    }
    lights->setLighting(set, true);
}

// Hides the base Yield, so the wait loops below keep the picture moving. The lights are copied
// after the camera and menu updates of the same frame.
void clSeqWaitRivalCarThread::Yield() {
    stPimpl& p = *m_pimpl;
    p.m_background->Update();
    p.m_car_display->Camera().Update();
    p.m_car_display->Menu()->Update();
    CopyLights();
    p.m_title->update();
    clFiber::Yield();
}

void clSeqWaitRivalCarThread::WaitFade() {
    while (!FadeReached()) {
        Yield();
    }
}

void clSeqWaitRivalCarThread::WaitTitle() {
    // A title that could not be loaded counts as played.
    clSpriteAnime const& title = *m_pimpl->m_title;
    while (static_cast<bool>(title) && !title.isBound()) {
        Yield();
    }
}

void clSeqWaitRivalCarThread::PublishFaceRecord() {
    stNetFaceData& face = m_pimpl->m_face;
    face = stNetFaceData();
    face.set32(0, 255);
    face.set32(4, 0);
    face.set32(8, 0);
    if (clNet* const net = clNet::getInstance()) {
        net->setFaceData(face);
    }
}

// Counts entries and ready cabinets afresh on each pass. If fewer than two are entered, on the
// first pass or a later one, the play turns single and the wait ends; without a network object
// that happens at once.
void clSeqWaitRivalCarThread::WaitEntries() {
    clGame& game = *clGame::getInstance();
    clNet* const net = clNet::getInstance();
    for (;;) {
        int entered = 0;
        int ready = 0;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            if (net == nullptr || !net->isBattleEntry(pcb)) {
                continue;
            }
            ++entered;
            int const state = JoinState(pcb);
            // JOIN_FIXED counts as well, because a partner may finish this wait first and already
            // show 15 when it is next polled.
            if (state == JOIN_ENTERED || state == JOIN_FIXED) {
                ++ready;
                // The shift binds before the OR: cabinets 0 and 2 give 1 | 4 = 5. Bits are added
                // and not removed during the wait.
                m_pimpl->m_ready = static_cast<uint8_t>(m_pimpl->m_ready | 1u << pcb);
            }
        }
        if (entered < 2) {
            game.m_mode = enGameMode_Single;
            if (net != nullptr) {
                net->setSingle(true);
            }
            return;
        }
        if (ready == entered) {
            return;
        }
        Yield();
    }
}

// Run has to store the mask and publish JOIN_FIXED first, since the own cabinet is tested through
// m_scene like any other member. Cabinets outside the battle are passed over.
void clSeqWaitRivalCarThread::WaitMask() {
    clGame const& game = *clGame::getInstance();
    for (;;) {
        bool all = true;
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            all = all && (!game.IsBattleMember(pcb) || JoinState(pcb) == JOIN_FIXED);
        }
        if (all) {
            return;
        }
        Yield();
    }
}

void clSeqWaitRivalCarThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    stPimpl& p = *m_pimpl;
    clGame& game = *clGame::getInstance();
    clNet* const net = clNet::getInstance();
    SetFade(0.0f, 1.0f, 1.0f);
    WaitFade();
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE));
    // The title plays in three adjoining pieces, given as start and length: 0 and 60 for the
    // entrance, 60 and 60 looping through the network waits, 120 and 40 for the exit. WaitTitle
    // follows the two held pieces, not the loop.
    p.m_title->setAnime(ANM_HOLD, 0, 60, 1);
    WaitTitle();
    p.m_title->setAnime(ANM_LOOP, 60, 60, 1);
    PublishJoinState(JOIN_ENTERED);
    PublishFaceRecord();
    WaitEntries();
    game.m_battle_bits = p.m_ready;
    game.m_battle_bits_old = p.m_ready;
    if (net != nullptr) {
        net->setBattlePcbBit(p.m_ready);
        net->setBattlePcbBitOld(p.m_ready);
    }
    PublishJoinState(JOIN_FIXED);
    log.Step("mask fixed");
    WaitMask();
    p.m_title->setAnime(ANM_HOLD, 120, 40, 1);
    WaitTitle();
    SetFade(1.0f, 0.0f, 1.0f);
    WaitFade();
    if (net != nullptr) {
        net->setBattleEntry(false);
    }
    PublishJoinState(JOIN_DONE);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqWaitRivalCarThread::Draw() {
    stPimpl& p = *m_pimpl;
    // Drawn from back to front, so the title ends up over the car.
    p.m_background->getSpriteManager()->draw(0, 0, 0, 0);
    p.m_background->Draw();
    p.m_car_display->Draw();
    p.m_title->draw();
}

int SeqWaitRivalCar() {
    return RunScreen<clSeqWaitRivalCarThread>(clSeqWaitRivalCarThread::NAME);
}
