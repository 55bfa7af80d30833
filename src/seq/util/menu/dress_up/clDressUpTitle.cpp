/*
 * Fills the award title's animation with the pictures for one kind of part and one award row. The
 * constructor does all the choosing and loading and leaves the animation hidden; AppearFirst and
 * Decide then play the entry and the exit.
 */
#include "seq/util/menu/dress_up/clDressUpTitle.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"

// Indexed by enGetPartsType, so the order must follow that enum. A bonnet (3) takes title 1268
// and, at 6 + 3, highlight 1570.
int const clDressUpTitle::title_img_id[2 * GET_PARTS_TYPE_COUNT] = {1237, 1236, 1212, 1268, 1164, 1213,
                                                                  1480, 1479, 1370, 1570, 1289, 1371};
int const clDressUpTitle::parts_img_add_id[GET_PARTS_TYPE_COUNT] = {1159, 1158, 1065, 1208, 983, 1095};

namespace {

constexpr int EMPTY_IMAGE = 1;

void Take(int const id) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(id);
    }
}

}  // namespace

clDressUpTitle::clDressUpTitle(enGetPartsType const kind, int const row) {
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    // An award outside the tables would read past them; its pieces are left out instead.
    bool const kindKnown = kind >= 0 && kind < GET_PARTS_TYPE_COUNT;
    // The row supplies only the picture; the titles and highlights follow the kind argument, which
    // is not compared with the row's own kind.
    stGetPartsData const* const part = GetPartsData(row);
    int const picture = part != nullptr ? part->picture : EMPTY_IMAGE;
    int const title = kindKnown ? title_img_id[kind] : EMPTY_IMAGE;
    int const titleAdd = kindKnown ? title_img_id[GET_PARTS_TYPE_COUNT + kind] : EMPTY_IMAGE;
    int const partsAdd = kindKnown ? parts_img_add_id[kind] : EMPTY_IMAGE;
    for (int const id : {picture, partsAdd, title, titleAdd}) {
        if (id != EMPTY_IMAGE) {
            Take(id);
        }
    }
    // Empty pieces are replaced too, because an untouched placeholder would show its authored
    // picture, such as the bonnet title.
    m_anime->setImageReplace(TITLE_PLACEHOLDER, title);
    m_anime->setImageReplace(TITLE_ADD_PLACEHOLDER, titleAdd);
    m_anime->setImageReplace(PARTS_PLACEHOLDER, picture);
    m_anime->setImageReplace(PARTS_ADD_PLACEHOLDER, partsAdd);
    m_anime->loadSprite();
}

clDressUpTitle::~clDressUpTitle() {
    m_anime->freeSprite();
}

void clDressUpTitle::AppearFirst() {
    m_anime->setAnime(ANM_HOLD, 0, 160, 1);
}

void clDressUpTitle::Decide() {
    m_anime->setAnime(ANM_HOLD, 240, 60, 1);
}

void clDressUpTitle::Update() {
    m_anime->update();
}

void clDressUpTitle::Draw() {
    m_anime->draw();
}
