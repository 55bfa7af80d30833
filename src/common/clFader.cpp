/*
 * Drives a full-screen cover whose opacity is the inverse of a fade level. setFade sets the level,
 * target and speed, update moves the level once per frame, and draw enters a sprite for whatever
 * level update left. The constructor loads both mask images so that draw can switch colour at
 * once.
 */
#include "common/clFader.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteEntry.h"
#include "common/clSpriteManager.h"
#include "common/ScreenSize.h"
#include "common/FrameSettings.h"

#include <algorithm>
#include <cmath>

namespace {

}  // namespace

clFader::clFader(clSpriteManager* manager) {
    setSpriteManager(manager);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->load(BLACK_MASK_IMAGE);
        images->load(WHITE_MASK_IMAGE);
    }
}

void clFader::setSpriteManager(clSpriteManager* manager) {
    if (manager == nullptr) {
        manager = clSpriteManager::GetDefault();
    }
    m_manager = manager;
}

void clFader::setFade(float from, float to, float time, bool black) {
    float const clampedTo = std::clamp(to, 0.0f, 1.0f);
    float const clampedFrom = std::clamp(from, 0.0f, 1.0f);
    m_target = clampedTo;
    if (time != 0.0f) {
        m_level = clampedFrom;
        // Level change per 1/60 s: a fade from 0 to 1 over 0.5 s gives 1 / 30, about 0.033. Equal
        // ends give speed 0, but update then returns early.
        m_speed = std::fabs(clampedTo - clampedFrom) / (time * 60.0f);
    } else {
        m_level = m_target;
    }
    m_black = black;
}

void clFader::update() {
    if (m_level == m_target) {
        return;
    }
    float const direction = m_target - m_level > 0.0f ? 1.0f : -1.0f;
    float const next = m_level + m_speed * direction * nsFrameSettings::FramePer();
    float const nextDirection = m_target - next > 0.0f ? 1.0f : -1.0f;
    // A changed direction means the step passed the target: 0.98 + 0.033 lies beyond 1, so the
    // level lands on 1 exactly.
    m_level = (next == m_target || nextDirection != direction) ? m_target : next;
}

void clFader::draw() {
    if (m_level >= 1.0f || m_manager == nullptr) {
        return;
    }
    clSpriteEntry cover;
    cover.m_image = m_black ? BLACK_MASK_IMAGE : WHITE_MASK_IMAGE;
    cover.m_mask_image = -1;
    cover.setWholeImageUV();
    cover.m_modulate[3] = 1.0f - m_level;
    cover.m_blend = nsSprite::BLEND_NORMAL;
    cover.m_depth = 0.0f;
    cover.m_scale_x = static_cast<float>(SCREEN_W);
    cover.m_scale_y = static_cast<float>(SCREEN_H);
    cover.m_update = 0;
    m_manager->entry(cover);
}
