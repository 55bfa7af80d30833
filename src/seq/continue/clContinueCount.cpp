/*
 * Plays one looping animation and swaps the pictures at its digit places. Update works out the
 * number owed from the current credits before it advances the animation, and Decide stops that for
 * good, so later credit changes no longer touch the digits.
 */
#include "seq/continue/clContinueCount.h"

#include "common/clSpriteAnime.h"
#include "seq/util/menu/common/CoinMath.h"
#include "system/clCoin.h"

namespace nsContinue {

clContinueCount::clContinueCount() {
    m_anime->setAnime(ANIME, ANM_LOOP, 0, 0, 1);
    m_anime->loadSprite();
}

clContinueCount::~clContinueCount() { m_anime->freeSprite(); }

int clContinueCount::CoinsNeeded(int const credits, int const cost) {
    if (cost <= 0) return 0;
    return nsCoinMath::Needed(credits, cost);
}

void clContinueCount::ShowNeed(int const need) {
    int const ones = nsCoinMath::Digit(need, 1);
    m_anime->setImageReplace(ONES, img_coin_id[ones]);
    m_anime->setImageReplace(ONES_REFLECTION, img_coin_add_id[ones]);
    if (need <= 9) {
        m_anime->setImageReplace(TENS, BLANK);
        m_anime->setImageReplace(TENS_REFLECTION, BLANK);
    } else {
        // The remainder keeps the table index within 0 to 9: 12 shows pictures 1142 and 1143, and
        // 123 would show 23.
        int const tens = nsCoinMath::Digit(need % 100, 10);
        m_anime->setImageReplace(TENS, img_coin_id[tens]);
        m_anime->setImageReplace(TENS_REFLECTION, img_coin_add_id[tens]);
    }
}

void clContinueCount::Update() {
    nsCoinMath::stCredit const now = nsCoinMath::Read(clCoin::COST_CONTINUE);
    // Once the credits cover the cost the last number stays on show until Decide.
    if (!now.free_play && now.credit < now.cost && !m_is_decide) {
        ShowNeed(CoinsNeeded(now.credit, now.cost));
    }
    m_anime->update();
}

void clContinueCount::Draw() { m_anime->draw(); }

void clContinueCount::Decide() {
    m_is_decide = true;
    m_anime->setImageReplace(ONES, ONES);
    m_anime->setImageReplace(ONES_REFLECTION, ONES_REFLECTION);
    m_anime->setImageReplace(TENS, BLANK);
    m_anime->setImageReplace(TENS_REFLECTION, BLANK);
}

}  // namespace nsContinue
