/*
 * Shows a held animation whose four placeholder images are swapped for one photo set. The
 * constructor does all the choosing; afterwards Update and Draw only forward to the animation, and
 * the destructor returns the sprites.
 */
#include "attract_console/clAttractMovie1.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "game/clAtractGame.h"

int const clAttractMovie1::atr_fade_img[SETS] = {860, 863, 865, 867, 869, 871, 873, 875};
int const clAttractMovie1::atr_blur_img[SETS] = {859, 862, 864, 866, 868, 870, 872, 874};
int const clAttractMovie1::atr_s_img[SETS] = {591, 592, 593, 594, 595, 596, 597, 598};
int const clAttractMovie1::atr_bg_img[SETS] = {709, 710, 711, 712, 713, 714, 715, 716};

int clAttractMovie1::PhotoSet(int const index) {
    if (index < 0) {
        return SETS - 1;
    }
    // There is no modulo wrap: 8 and 12 both give set 0, while -1 and -5 both give set 7.
    if (index > SETS - 1) {
        return 0;
    }
    return index;
}

clAttractMovie1::clAttractMovie1() {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        // Requests all 32 images, four tables of eight, whichever set is shown.
        for (int const* table : {atr_fade_img, atr_blur_img, atr_s_img, atr_bg_img}) {
            for (int set = 0; set < SETS; ++set) {
                images->load(table[set]);
            }
        }
    }
    m_anime->setAnime(ANIME, ANM_HOLD, 0, 0, 1);
    clAtractGame const* const attract = clAtractGame::getInstance();
    int const set = PhotoSet(attract != nullptr ? attract->m_photo_set : 0);
    // The set is chosen before the sprites are taken, so that freeSprite gives back the very
    // images loadSprite took.
    int const chosen[4] = {atr_fade_img[set], atr_blur_img[set], atr_s_img[set], atr_bg_img[set]};
    // PLACEHOLDERS and chosen are paired by position, so both must keep the order fade, blur,
    // small, background.
    for (int i = 0; i < 4; ++i) {
        m_anime->setImageReplace(PLACEHOLDERS[i], chosen[i]);
    }
    m_anime->loadSprite();
}

clAttractMovie1::~clAttractMovie1() {
    m_anime->freeSprite();
}

void clAttractMovie1::Update() {
    m_anime->update();
}

void clAttractMovie1::Draw() {
    m_anime->draw();
}
