/*
 * Drives three widgets from the credit counter and the linked cabinet count. UpdateCoin decides
 * which message plays by starting its segment and hiding the other, with m_link_turn recording
 * whose turn it is; Update then advances the widgets. A turn ends when the playing message's
 * animation reports isBound.
 */
#include "seq/util/menu/common/clCreditConsole.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/common/CoinMath.h"
#include "seq/util/menu/common/clCoin2D.h"
#include "seq/util/menu/common/clCredit2D.h"
#include "seq/util/menu/common/clLink2D.h"

namespace {

constexpr int MESSAGE_WAIT = 1;

}  // namespace

clCreditConsole::clCreditConsole(int const kind)
    : m_last_credit(nsCoinMath::Read(0).credit),
      m_credit(std::make_unique<clCredit2D>(kind)),
      m_coin(std::make_unique<clCoin2D>()),
      m_link(std::make_unique<clLink2D>()) {
    StartCoinMessage();
    // Both counts start equal, so the first update does not take the initial number of cabinets
    // for a change.
    m_link_count = clLink2D::CountLinked(m_link_count);
    m_shown_link_count = m_link_count;
}

clCreditConsole::~clCreditConsole() {
    m_link.reset();
    m_coin.reset();
    m_credit.reset();
}

// At a cost of 12, 1 credit leaves 11 to insert and starts segment B, 4 credits leave 8 and start
// A, and 12 credits start C.
void clCreditConsole::StartCoinMessage() {
    nsCoinMath::stCredit const now = nsCoinMath::Read(0);
    int start = clCoin2D::SEGMENT_C;
    if (!now.free_play && nsCoinMath::Plays(now.credit, now.cost) < 1) {
        start = nsCoinMath::Needed(now.credit, now.cost) <= 9 ? clCoin2D::SEGMENT_A : clCoin2D::SEGMENT_B;
    }
    m_coin->getAnime()->setAnime(ANM_HOLD, start, clCoin2D::SEGMENT_FRAMES, MESSAGE_WAIT);
}

void clCreditConsole::StartLinkMessage() {
    int const start = m_link_count > 1 ? clLink2D::SEGMENT_D : clLink2D::SEGMENT_E;
    m_link->getAnime()->setAnime(ANM_HOLD, start, clLink2D::SEGMENT_FRAMES, MESSAGE_WAIT);
}

void clCreditConsole::HideCoinMessage() { m_coin->getAnime()->setAnime(ANM_HIDE, 0, 0, MESSAGE_WAIT); }

void clCreditConsole::HideLinkMessage() { m_link->getAnime()->setAnime(ANM_HIDE, 0, 0, MESSAGE_WAIT); }

void clCreditConsole::Update() {
    // This runs even while the messages are switched off, so the credit and link counts stay
    // current.
    UpdateCoin();
    m_credit->Update();
    if (m_show_coin_and_link) {
        m_coin->Update();
        m_link->Update();
    }
}

void clCreditConsole::UpdateCoin() {
    nsCoinMath::stCredit const now = nsCoinMath::Read(0);
    if (!now.free_play && now.credit != m_last_credit) {
        int const plays = nsCoinMath::Plays(now.credit, now.cost);
        bool restart = plays < 1;
        if (plays >= 1) {
            // Only the coin that completes the first play changes the message.
            restart = plays == 1 && now.credit == nsCoinMath::SafeCost(now.cost);
        }
        if (restart) {
            StartCoinMessage();
            HideLinkMessage();
            m_link_turn = false;
        }
        m_last_credit = now.credit;
    }

    m_link_count = clLink2D::CountLinked(m_link_count);
    // This comes after the credit check, so when both change in one frame the link message wins.
    if (m_link_count != m_shown_link_count) {
        m_link_turn = true;
        StartLinkMessage();
        HideCoinMessage();
        m_shown_link_count = m_link_count;
    }

    // At a change of turn the message that ended is hidden, so that one message shows at a time
    // whatever its segment's last frame holds.
    if (m_link_turn) {
        if (m_link->getAnime()->isBound()) {
            m_link_turn = false;
            StartCoinMessage();
            HideLinkMessage();
        }
        // The coin message is hidden during the link turn, so its end must not be tested then.
        return;
    }
    if (m_coin->getAnime()->isBound()) {
        m_link_turn = true;
        StartLinkMessage();
        HideCoinMessage();
    }
}

void clCreditConsole::Draw() {
    m_credit->Draw();
    if (m_show_coin_and_link) {
        m_coin->Draw();
        m_link->Draw();
    }
}
