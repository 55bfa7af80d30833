/*
 * Glides one photo badge across the screen. The setters store targets; Update closes a share of
 * the gap between the displayed values and those targets, holds the place within the screen band
 * and hands the result to the sprite. The constructor loads the photo and the sprite's pictures,
 * and the destructor gives both back.
 */
#include "race_console/clRivalMarkerBack.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <algorithm>

namespace {

constexpr int ALPHA_MAX = 256;

// Truncated toward zero, then held; judged in float first so that no value overflows the int.
int HoldAlpha(float alpha) {
    // The negated test also catches a NaN, whose conversion to int would be undefined.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    return alpha >= static_cast<float>(ALPHA_MAX) ? ALPHA_MAX : static_cast<int>(alpha);
}

float HoldInBand(float v, float lo, float hi) {
    return v < lo ? lo : std::min(hi, v);
}

}  // namespace

clRivalMarkerBack::clRivalMarkerBack(int entry, int image)
    : m_entry_index(entry),
      m_pos_y(static_cast<float>(SCREEN_H)),
      m_pos_old_y(static_cast<float>(SCREEN_H)),
      m_anime(std::make_unique<clSpriteAnime>()),
      m_image(image) {
    m_anime->setAnime(ANIME, 1, 0, 1, 1);
    m_anime->setPosition(static_cast<float>(SCREEN_W / 2), m_pos_old_y);
    m_anime->setImageReplaceUV(PHOTO_PLACEHOLDER, PHOTO_UV);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(image);
    }
    m_anime->loadSprite();
    // The photo is put in after loadSprite, so that the sprite's own load takes the atlas of the
    // UV row; the destructor relies on this order.
    m_anime->setImageReplace(PHOTO_PLACEHOLDER, image);
}

clRivalMarkerBack::~clRivalMarkerBack() {
    // freeSprite gives back what the elements resolve to now: put back the replacement loadSprite
    // saw (the UV row's atlas), or the photo would stand in its place and the atlas stay taken.
    m_anime->setImageReplaceUV(PHOTO_PLACEHOLDER, PHOTO_UV);
    m_anime->freeSprite();
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->free(m_image, true);
    }
}

void clRivalMarkerBack::SetAlpha(int alpha) {
    m_alpha = std::clamp(alpha, 0, ALPHA_MAX);
}

void clRivalMarkerBack::AddAlpha(float x) {
    // The sum is cut to a whole number at each call: 100 + 0.5 stays 100, while SubAlpha turns 100
    // - 0.5 into 99.
    m_alpha = HoldAlpha(static_cast<float>(m_alpha) + x);
}

void clRivalMarkerBack::SubAlpha(float x) {
    m_alpha = HoldAlpha(static_cast<float>(m_alpha) - x);
}

void clRivalMarkerBack::Update(float rateX, float rateY) {
    float const f = clAppSystem::CurrentFramePer();
    float x = m_pos_old_x;
    // The first Update takes the target x and scale at once, or the badge would slide in from x 0.
    // The y is left to glide up from the lower edge.
    if (!m_started) {
        x = m_pos_x;
        m_old_scale = m_scale;
        m_started = true;
    }
    if (x != m_pos_x) {
        // With rateX 0.1 and f 1, a gap of 200 px shrinks by 20. A product of rate and f above 1
        // would overshoot the target.
        x = x + (m_pos_x - x) * rateX * f;
    }
    float y = m_pos_old_y;
    if (y != m_pos_y) {
        y = y + (m_pos_y - y) * rateY * f;
    }
    if (m_old_scale != m_scale) {
        m_old_scale = m_old_scale + (m_scale - m_old_scale) * SIZE_FOLLOW * f;
    }
    float const right = static_cast<float>(SCREEN_W) - EDGE_X;
    float const bottom = static_cast<float>(SCREEN_H);
    m_pos_old_x = HoldInBand(x, EDGE_X, right);
    // The y target itself is held in the band, while the x target keeps its value and only the
    // displayed x stops at the edge.
    m_pos_y = HoldInBand(m_pos_y, TOP_Y, bottom);
    m_pos_old_y = HoldInBand(y, TOP_Y, bottom);
    m_anime->setPosition(m_pos_old_x, m_pos_old_y);
    m_anime->setScale(m_old_scale, m_old_scale);
    m_alpha = std::clamp(m_alpha, 0, ALPHA_MAX);
    m_anime->setColorTransform(256, 256, 256, m_alpha, 0, 0, 0, 0);
    m_anime->update();
}

void clRivalMarkerBack::Draw() {
    m_anime->draw();
}
