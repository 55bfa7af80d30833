/*
 * Shows the rule page with its voice, then lets the battle's cabinets choose ghost opponents one
 * after the other. The link carries a turn value, an opponent list and a face point; each cabinet
 * copies the latest list, adds its share when its rank comes up and hands the result on with the
 * next turn value. The page leaves once the exchange and its animation are over.
 */
#include "seq/clSeqGameRule1Thread.h"

#include "audio/SNDInterface.h"
#include "common/clSpriteAnime.h"
#include "game/GhostBattleAgreement.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/menu/rule/clGameRule1_2D.h"
#include "system/clApplication.h"

namespace {

std::unique_ptr<clGameRule1_2D> PageOfTheCourse() {
    auto page = std::make_unique<clGameRule1_2D>();
    if (clGame const* const game = clGame::getInstance()) {
        page->ShowCourse(game->m_course);
    }
    return page;
}

}  // namespace

clSeqGameRule1Thread::clSeqGameRule1Thread() : clSeqGameRuleDevPage(PageOfTheCourse(), false) {}

// Takes a member's data only when its published turn is above m_turn, so each list is read once.
// With rank 2, a published 2 makes m_turn 2; this cabinet then fills its slots and publishes 3.
// With no participants it returns at once and m_turn stays -1. The game, link and ghost objects
// must exist.
void clSeqGameRule1Thread::ExchangeTurns() {
    clGame const& game = *clGame::getInstance();
    clNet& net = *clNet::getInstance();
    clGhost& ghost = *clGhost::getInstance();
    int participants = 0;
    int const rank = game.GetBattleNumber(&participants);
    if (participants <= 0) {
        return;
    }
    m_turn = 0;
    while (m_turn < participants) {
        for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
            if (!game.IsBattleMember(pcb) || net.getNextExtract(pcb) <= m_turn) {
                continue;
            }
            m_turn = net.getNextExtract(pcb);
            nsGhostBattle::tList list{};
            net.getExtract(pcb, list.data(), 0, nsGhostBattle::LIST_BYTES);
            for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
                // A slot that fails the checks of a received one is left empty.
                stGhostExtract received;
                if (!stGhostExtract::Read(list.data() + slot * stGhostExtract::IMAGE_SIZE, stGhostExtract::IMAGE_SIZE,
                                          &received) ||
                    (received.IsFilled() && !nsGhostBattle::IsUsableOpponent(received))) {
                    received = stGhostExtract();
                }
                // Cleared even when the received slot is empty, so no opponent from an older list
                // survives in it.
                ghost.ExtractClear(slot);
                if (received.IsFilled()) {
                    ghost.SetExtract(slot, &received);
                }
            }
            // The sender's face point is adopted before the own draw, and the value after the draw
            // is published for the next cabinet.
            ghost.SetDefaultFacePoint(net.getFacePoint(pcb));
            if (m_turn == rank) {
                ghost.ExtractExec(-1);
                net.setNextExtract(static_cast<char>(m_turn + 1));
                net.setFacePoint(ghost.GetDefaultFacePoint());
                nsGhostBattle::tList const own = nsGhostBattle::ListImage(ghost);
                net.setExtract(own.data(), 0, nsGhostBattle::LIST_BYTES);
            }
            ghost.ExtractDraw();
        }
        Yield();
    }
}

void clSeqGameRule1Thread::Run(void*) {
    stSeqScreenLog const log(NAME);
    nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(VOICE));
    ShowPage();
    Page().Decide();
    ExchangeTurns();
    Yield();
    while (Page().getAnime() != nullptr && static_cast<bool>(*Page().getAnime()) && !Page().getAnime()->isBound()) {
        Yield();
    }
    YieldFrames(30);
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

int SeqGameRule1() {
    return RunScreen<clSeqGameRule1Thread>(clSeqGameRule1Thread::NAME);
}
