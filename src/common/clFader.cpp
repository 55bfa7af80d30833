#include "common/clFader.h"

#include "common/clSpriteManager.h"
#include "system/ScreenSize.h"
#include "system/clAppSystem.h"
#include "system/clGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

float FrameRatio() {
    clAppSystem const* const system = clAppSystem::getInstance();
    return system != nullptr ? system->getFramePer() : 1.0f;
}

}  // namespace

clFader::clFader(clSpriteManager* manager) {
    setSpriteManager(manager);
}

void clFader::setSpriteManager(clSpriteManager* manager) {
    if (manager == nullptr) {
        clGraphics* const graphics = clGraphics::getInstance();
        manager = graphics != nullptr ? graphics->getSpriteManager() : nullptr;
    }
    m_manager = manager;
}

void clFader::setFade(float from, float to, float time, bool black) {
    float const clampedTo = std::clamp(to, 0.0f, 1.0f);
    float const clampedFrom = std::clamp(from, 0.0f, 1.0f);
    m_target = clampedTo;
    if (time != 0.0f) {
        m_level = clampedFrom;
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
    float const next = m_level + m_speed * direction * FrameRatio();
    float const nextDirection = m_target - next > 0.0f ? 1.0f : -1.0f;
    m_level = (next == m_target || nextDirection != direction) ? m_target : next;
}

void clFader::draw() {
    if (m_level >= 1.0f || m_manager == nullptr) {
        return;
    }
    float const shade = m_black ? 0.0f : 1.0f;
    clSpriteManager::stQuad cover;
    cover.width = static_cast<float>(SCREEN_W);
    cover.height = static_cast<float>(SCREEN_H);
    cover.color = clVector4f(shade, shade, shade, 1.0f - m_level);
    m_manager->entry(cover);
}
