/*
 * Plays a picture and its mask from two animations. init points each animation's replaced image at
 * a box and gives the mask the same two boxes. Those boxes are members read through pointers, so
 * update has to run before entry for the mask to see the current placement.
 */
#include "common/clSpriteMaskAnimeSimple.h"

#include "common/clImageResourceManager.h"
#include "graphics/clRenderState.h"

#include <GL/glew.h>

clSpriteMaskAnimeSimple::clSpriteMaskAnimeSimple() : m_mask(std::make_unique<clSpriteMask>()) {}

void clSpriteMaskAnimeSimple::init(int imageAnime, int maskAnime, int image, int mask) {
    m_enabled = true;
    m_image_anime.setAnime(imageAnime, ANM_LOOP, 0, 0, 1);
    m_mask_anime.setAnime(maskAnime, ANM_LOOP, 0, 0, 1);
    m_image_anime.setImageReplace(image, &m_image_box);
    m_mask_anime.setImageReplace(mask, &m_mask_box);
    m_mask->init(image, mask, &m_image_box, &m_mask_box);
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    // Without the image manager the mask stays enabled, but no pictures are loaded.
    if (images == nullptr) {
        return;
    }
    images->load(image);
    images->load(mask);
    clRenderState* const rs = clRenderState::getInstance();
    int const texture = images->getTextureHandle(mask);
    if (rs != nullptr && texture > 0) {
        // Mask coordinates can leave 0 to 1: an unrotated picture 200 wide at x = 0 under a mask
        // 100 wide at x = 50 gets u from -0.5 to 1.5. Clamping repeats the edge texel there
        // instead of tiling the mask.
        rs->SetTexParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<float>(GL_CLAMP_TO_EDGE));
        rs->SetTexParameter(texture, GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<float>(GL_CLAMP_TO_EDGE));
    }
}

void clSpriteMaskAnimeSimple::update() {
    m_image_anime.update();
    m_mask_anime.update();
    m_image_anime.draw();
    m_mask_anime.draw();
}

void clSpriteMaskAnimeSimple::entry(clSpriteManager* manager) const {
    if (m_enabled) {
        m_mask->entry(manager);
    }
}
