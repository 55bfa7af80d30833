/*
 * Shows a rival's photo with a date made of pictures the caller chose; the constructor makes all
 * replacements, and later calls only run the animation.
 */
#include "seq/util/menu/check_profile/clPhoto.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "seq/util/menu/check_profile/clProfileTables.h"

#include <algorithm>

using namespace nsCheckProfile;

clPhoto::clPhoto(unsigned const index, int const day, int const tensImage, int const onesImage, int const monthImage) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : rival_img_id) images->load(id);
    }
    m_anime->setAnime(ANIME_PHOTO, ANM_HIDE, 0, 30, 1);
    m_anime->loadSprite();
    // An index past the table takes the last photo; being unsigned, a converted negative does too.
    m_anime->setImageReplace(PHOTO_PLACEHOLDER, rival_img_id[std::min(index, static_cast<unsigned>(PLACES - 1))]);
    // Up to day 9 tensImage is ignored.
    m_anime->setImageReplace(DAY_TENS, day > 9 ? tensImage : 1);
    m_anime->setImageReplace(DAY_ONES, onesImage);
    m_anime->setImageReplace(MONTH_PLACE, monthImage);
}

clPhoto::~clPhoto() { m_anime->freeSprite(); }

void clPhoto::Update() { m_anime->update(); }

void clPhoto::Draw() { m_anime->draw(); }
