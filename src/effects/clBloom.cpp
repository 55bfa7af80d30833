#include "effects/clBloom.h"

#include "effects/EffectScreen.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"

#include <cmath>

clBloom::clBloom(enGameCourseId) {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return;
    m_result = std::make_unique<clFrameBufferObject>(FBO_BLOOM_RESULT);
}

clBloom::~clBloom() = default;

void clBloom::SetParam(float dispersion, float skyMinRate, float skyMaxRate, float skyAttenuation, float brightRate,
                       clVector3f const& skyColor) {
    m_param = stParam{dispersion, skyMinRate, skyMaxRate, skyAttenuation, brightRate, skyColor};
}

void clBloom::SetSunVector(clVector3f const& v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f) m_sun = clVector3f(v.x / length, v.y / length, v.z / length);
}

void clBloom::Draw(int, int) {}

// Cleared when first asked for rather than when built: a scene may be built inside another
// sequence's draw, with a frame buffer bound that the binding chain does not know.
GLuint clBloom::GetResultTexture() {
    if (!m_result) return 0;
    if (!m_cleared) nsEffectScreen::ClearToNothing(*m_result);
    m_cleared = true;
    return m_result->getBackColorTexture();
}
