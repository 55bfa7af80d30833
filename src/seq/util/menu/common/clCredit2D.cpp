/*
 * Shows the credit counter as digit images placed into one animation. The constructor picks the
 * frame and sets the cost digits before loading the sprites; each update then reads the counter
 * again and replaces the plays and partial digits, unless free play is on.
 */
#include "seq/util/menu/common/clCredit2D.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/common/CoinMath.h"

#include <algorithm>

namespace {

constexpr int EMPTY_IMAGE = 1;
constexpr int MAX_PLAYS = 255;
constexpr int SHOWN_PLAYS = 99;

int DigitImage(int digit) { return clCredit2D::DIGIT_FIRST + digit; }

}  // namespace

clCredit2D::clCredit2D(int const kind) : m_kind(kind > 0 ? 1 : 0) {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    for (int d = 0; d < 10; ++d) {
        images->load(DigitImage(d));
    }
    if (nsCoinMath::Read(m_kind).free_play) {
        m_anime->setAnime(ANIME, ANM_ONCE, FRAME_FREE_PLAY, 1, 1);
    } else {
        int const cost = Cost();
        bool const twoDigits = cost >= 10;
        m_anime->setAnime(ANIME, ANM_ONCE, twoDigits ? FRAME_TWO_DIGITS : FRAME_ONE_DIGIT, 1, 1);
        ShowPlaysAndPartial(cost);
        m_anime->setImageReplace(COST_UNITS, DigitImage(nsCoinMath::Digit(cost, 1)));
        if (twoDigits) {
            m_anime->setImageReplace(COST_TENS, DigitImage(nsCoinMath::Digit(cost, 10)));
        }
    }
    m_anime->loadSprite();
}

clCredit2D::~clCredit2D() { m_anime->freeSprite(); }

// The cost as shown; the divisions by it go through nsCoinMath, which takes a cost below 1 as 1.
int clCredit2D::Cost() const { return std::max(0, nsCoinMath::Read(m_kind).cost); }

// The credit splits into whole plays and a remainder: 23 credits at a cost of 10 give 2 plays and
// 3 toward the next.
void clCredit2D::ShowPlaysAndPartial(int const cost) {
    int const credit = nsCoinMath::Read(m_kind).credit;
    int plays = nsCoinMath::Plays(credit, cost);
    plays = plays < 0 ? 0 : (plays > MAX_PLAYS ? MAX_PLAYS : plays);
    int const partial = nsCoinMath::Partial(credit, cost);
    // There are two digits for the plays, so 125 plays show as 99.
    if (plays >= 100) {
        plays = SHOWN_PLAYS;
    }
    // Below 10 plays the tens place gets the empty image instead of a leading 0.
    m_anime->setImageReplace(PLAYS_TENS, plays < 10 ? EMPTY_IMAGE : DigitImage(nsCoinMath::Digit(plays, 10)));
    m_anime->setImageReplace(PLAYS_UNITS, DigitImage(nsCoinMath::Digit(plays, 1)));
    m_anime->setImageReplace(PARTIAL_UNITS, DigitImage(nsCoinMath::Digit(partial, 1)));
    // The remainder is smaller than the cost, so it needs a tens digit only from a cost of 10 on.
    if (cost >= 10) {
        m_anime->setImageReplace(PARTIAL_TENS, DigitImage(nsCoinMath::Digit(partial, 10)));
    }
}

void clCredit2D::Update() {
    if (!nsCoinMath::Read(m_kind).free_play) {
        ShowPlaysAndPartial(Cost());
    }
    m_anime->update();
}

void clCredit2D::Draw() { m_anime->draw(); }
