/*
 * Refreshes once per frame the data-movement flags behind the blinking link mark. Run writes them
 * and yields; a page's Draw reads them between those steps. While it lives, a page can reach it
 * through the game's m_overlay pointer, which the destructor clears.
 */
#include "seq/attract/clSeqAttractCommonThread.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "network/clNet.h"

clSeqAttractCommonThread::clSeqAttractCommonThread() {
    for (int i = 0; i < MARKS; ++i) {
        auto mark = std::make_unique<clSpriteAnime>();
        mark->setAnime(ANIME, ANM_LOOP, 0, 0, 1);
        // The first mark keeps its default position; the other three go to y = 30, 60 and 90.
        if (i > 0) {
            mark->setPosition(0.0f, 30.0f * static_cast<float>(i));
        }
        mark->loadSprite();
        m_marks[static_cast<std::size_t>(i)] = std::move(mark);
    }
}

clSeqAttractCommonThread::~clSeqAttractCommonThread() {
    // The pages must not draw an overlay that is gone, however the loop ended.
    if (clGame* const game = clGame::getInstance(); game != nullptr && game->m_overlay == this) {
        game->m_overlay = nullptr;
    }
    for (auto& mark : m_marks) {
        mark->freeSprite();
    }
    for (int i = MARKS - 1; i >= 0; --i) {
        m_marks[static_cast<std::size_t>(i)].reset();
    }
}

void clSeqAttractCommonThread::Run(void*) {
    while (true) {
        clGame* const game = clGame::getInstance();
        clNet const* const net = clNet::getInstance();
        // Without a game the three flags read from it keep their last values; m_sending is still
        // refreshed from the network.
        if (game != nullptr) {
            game->m_link_group_agreed = net == nullptr || net->checkAgreeLinkGroupId();
            m_merge_busy = game->m_merging;
            m_receiving = game->m_merge_receiving;
            m_storing = game->m_merge_busy > 0 || game->m_regist_count > 0;
        }
        m_sending = net != nullptr && net->getSendTargetCount() > 0;
        Yield();
    }
}

void clSeqAttractCommonThread::Yield() {
    clFiber::Yield();
}

void clSeqAttractCommonThread::Draw() {
    if (isDataMoving() && m_marks[0] != nullptr) {
        m_marks[0]->update();
        m_marks[0]->draw();
    }
}
