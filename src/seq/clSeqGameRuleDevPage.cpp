/*
 * Plays one rule page on a fiber, with all waiting done through Yield so that the page and lamps
 * keep moving during it. The course is ShowPage, then LeavePage.
 */
#include "seq/clSeqGameRuleDevPage.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"
#include "seq/util/menu/rule/clGameRulePage2D.h"
#include "system/clLampPack.h"

clSeqGameRuleDevPage::clSeqGameRuleDevPage(std::unique_ptr<clGameRulePage2D> page, bool firstLamp)
    : m_page(std::move(page)), m_lamp(std::make_unique<clLampPack>()) {
    m_lamp->SetType(clLampPack::TYPE_GAME_MENU);
    m_lamp->m_nitro_on = firstLamp;
}

clSeqGameRuleDevPage::~clSeqGameRuleDevPage() {
    m_lamp.reset();
    m_page.reset();
}

void clSeqGameRuleDevPage::Draw() {
    m_page->Draw();
}

void clSeqGameRuleDevPage::Yield() {
    m_page->Update();
    m_lamp->Update();
    if (clGame* const game = clGame::getInstance()) {
        game->m_scene = JOIN_STATE;
    }
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_STATE);
    }
    clFiber::Yield();
}

void clSeqGameRuleDevPage::YieldFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Yield();
    }
}

// Returns without spending a frame when the animation is null, tests false or is already bound.
void clSeqGameRuleDevPage::WaitBound() {
    clSpriteAnime const* const anime = m_page->getAnime();
    // A page whose animation could not be loaded has nothing to play.
    while (anime != nullptr && static_cast<bool>(*anime) && !anime->isBound()) {
        Yield();
    }
}

void clSeqGameRuleDevPage::ShowPage() {
    WaitBound();
    m_page->AppearFirst();
    YieldFrames(SHOWN_FRAMES);
}

// The single Yield gives the page an Update after Decide. Without it, WaitBound would test an
// animation still bound from the entrance and could return at once.
void clSeqGameRuleDevPage::LeavePage() {
    m_page->Decide();
    Yield();
    WaitBound();
}
