/*
 * Shows a two-digit count in the digit set of its rank. The constructor fixes the digits and
 * leaves the animation hidden; Change then plays a rank's entrance, and Update follows it with
 * that rank's loop once the entrance has ended. Change doesn't choose the digits again.
 */
#include "seq/util/menu/check_profile/clFriendCount.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/check_profile/clProfileTables.h"

using namespace nsCheckProfile;

clFriendCount::clFriendCount(int const rank, int count) {
    m_state = rank;
    m_anime->setAnime(ANIME_COUNTER, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int d = 0; d < 10; ++d) {
            images->load(profile_white[d]);
            images->load(profile_bronze[d]);
            images->load(profile_silver[d]);
        }
    }
    // Negative counts become 0, which keeps both digit indexes within 0 to 9.
    if (count < 1) count = 0;
    int const tens = (count % 100) / 10;
    int const ones = count % 10;
    int const* digits = nullptr;
    if (rank == 0) digits = profile_white;
    if (rank == 1) digits = profile_bronze;
    if (rank == 2) digits = profile_silver;
    if (digits != nullptr) {
        // The set's own 0 and 9 pictures serve as placeholders for tens and ones: a count of 47
        // puts digits[4] over digits[0] and digits[7] over digits[9]. Another rank leaves both as
        // they are.
        m_anime->setImageReplace(digits[0], digits[tens]);
        m_anime->setImageReplace(digits[9], digits[ones]);
    }
}

clFriendCount::~clFriendCount() { m_anime->freeSprite(); }

void clFriendCount::Change(int const rank) {
    if (rank < 0 || rank >= RANKS) return;  // no segment belongs to it
    m_state = rank;
    m_is_change = true;
    m_anime->setAnime(ANIME_COUNTER, ANM_HOLD, frd_start_frame[rank], 10, 1);
}

void clFriendCount::Update() {
    if (m_is_change && m_anime->isBound()) {
        m_anime->setAnime(ANIME_COUNTER, ANM_LOOP, frd_loop_frame[m_state], frd_loop_size_frame[m_state], 1);
        m_is_change = false;
    }
    m_anime->update();
}

void clFriendCount::Draw() { m_anime->draw(); }
