/*
 * Shows two still pictures in turn with the same fade, hold and fade, and takes the finished play
 * off the link. The constructor loads the pictures and closes the own entry, Run plays ShowPicture
 * twice with showProduced flipped in between, and Draw chooses the picture by that flag. The
 * destructor clears the play flags on the link and frees the images, however the page ends.
 */
#include "seq/attract/clSeqGameOverThead.h"

#include "audio/SNDInterface.h"
#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/clSpriteEntry.h"
#include "common/clSpriteManager.h"
#include "game/clGame.h"
#include "game/ghost/clGhostId.h"
#include "network/clNet.h"
#include "seq/attract/AttractPage.h"
#include "system/SeqLaunch.h"
#include "system/clApplication.h"
#include "system/clGraphics.h"
#include "system/clLampPack.h"
#include "testmode/clTestMode.h"

namespace {

// Without a test mode object the serial is taken from the environment, so a dummy id can be built
// either way.
int CabinetSerial() {
    clTestMode const* const testMode = clTestMode::getInstance();
    return testMode != nullptr ? testMode->GetCabinetSerial() : clTestMode::CabinetSerialFromEnvironment(1);
}

// The play that just ended leaves the link: the own entry (when the own index names one) has no
// PIN any more and the cabinet's dummy id; the link sees those values and join state 29. With an
// index outside the entries nothing changes and entry 0's values are published.
void CloseOwnEntry() {
    clGame* const game = clGame::getInstance();
    clNet* const net = clNet::getInstance();
    // Without a game there is no entry to read from, so the link is left as it is too.
    if (game == nullptr) {
        return;
    }
    int const own = game->m_own_pcb;
    bool const inRange = own >= 0 && own < clGame::ENTRY_COUNT;
    // Falling back to entry 0 keeps the pointer valid for the reads below; the writes are guarded
    // by inRange, so another player's entry is not altered.
    stGamePlayer* const entry = &game->m_entry[static_cast<std::size_t>(inRange ? own : 0)];
    if (inRange) {
        clGame::SetStGamePlayerPinCode(entry, nullptr);
    }
    game->m_scene = clSeqGameOverThead::JOIN_STATE;
    if (net != nullptr) {
        net->setJoinState(clSeqGameOverThead::JOIN_STATE);
        // Read back from the entry after the PIN was cleared above; published any earlier, the
        // link would still get the old PIN. The dummy id below follows the same order.
        net->setJoinPinCode(reinterpret_cast<char const*>(clGame::GetStGamePlayerPinCode(entry)));
    }
    clGhostId const dummy(clGhostId::TYPE_DMY, 0, CabinetSerial());
    if (inRange) {
        clGame::SetDummyGhostId(entry, dummy);
    }
    if (net != nullptr) {
        net->setDummyGhostId(&clGame::GetDummyGhostId(entry));
    }
}

void SetBackgroundPlayerData(bool on) {
    if (clGame* const game = clGame::getInstance()) {
        game->m_background_merge = on;
    }
}

}  // namespace

struct clSeqGameOverThead::stPimpl {
    clSpriteAnime picture;
    clSpriteEntry produced;
    clLampPack lamps;
    bool showProduced = false;
};

clSeqGameOverThead::clSeqGameOverThead() {
    nsAttractPage::Fade(0.0f, 1.0f, 0.0f);
    m_pimpl = std::make_unique<stPimpl>();
    stPimpl& p = *m_pimpl;
    p.picture.setAnime(ANIME, ANM_HOLD, HOLD_FRAME, 1, 1);
    p.picture.loadSprite();
    p.produced.m_image = PRODUCED_IMAGE;
    p.produced.setWholeImageUV();
    p.produced.m_x = PRODUCED_X;
    p.produced.m_y = 0.0f;
    p.lamps.SetType(clLampPack::TYPE_GAME_MENU);
    // Done here and not in Run, so that the link sees the play closed before the first frame.
    // Yield does not publish the join state again, unlike the logo pages.
    CloseOwnEntry();
    SetBackgroundPlayerData(true);
}

clSeqGameOverThead::~clSeqGameOverThead() {
    nsAttractPage::Fade(0.0f, 1.0f, 0.0f);
    // Also when the page is killed early: the play is over on the link.
    if (clNet* const net = clNet::getInstance()) {
        net->setPlay(false);
        net->setSingle(false);
    }
    // The picture lives in m_pimpl, so its sprite has to be freed before the reset below.
    m_pimpl->picture.freeSprite();
    nsAttractPage::FreeImageGroup(nsImage::SCENE_GAME_OVER);
    m_pimpl.reset();
}

bool clSeqGameOverThead::isShowingProduced() const {
    return m_pimpl->showProduced;
}

void clSeqGameOverThead::Yield() {
    m_pimpl->picture.update();
    m_pimpl->lamps.Update();
    clFiber::Yield();
}

// One call takes 0.625 + 1 + 0.625 = 2.25 seconds, and Run makes two. It ends faded out, which is
// what lets Run change the picture unseen.
void clSeqGameOverThead::ShowPicture() {
    auto const frame = [this] { Yield(); };
    nsAttractPage::Fade(0.0f, 1.0f, FADE_SECONDS);
    nsAttractPage::WaitFade(frame);
    nsAttractPage::Hold(HOLD_UNITS, frame);
    nsAttractPage::Fade(1.0f, 0.0f, FADE_SECONDS);
    nsAttractPage::WaitFade(frame);
}

void clSeqGameOverThead::Run(void*) {
    // Stops the audio stream first, so that it does not play on under the pictures.
    nsAudio::SNDStreamStop();
    SetBackgroundPlayerData(false);
    ShowPicture();
    m_pimpl->showProduced = true;
    ShowPicture();
    SetBackgroundPlayerData(true);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqGameOverThead::Draw() {
    stPimpl& p = *m_pimpl;
    if (p.showProduced) {
        clGraphics* const graphics = clGraphics::getInstance();
        // If the graphics or the sprite manager is absent the credit is left out, but the overlay
        // below is still drawn.
        if (graphics != nullptr && graphics->getSpriteManager() != nullptr) {
            graphics->getSpriteManager()->entry(p.produced);
        }
    } else {
        p.picture.draw();
    }
    nsAttractPage::DrawOverlay();
}

int SeqGameOver() {
    return RunFlowSequence<clSeqGameOverThead>("game over");
}
