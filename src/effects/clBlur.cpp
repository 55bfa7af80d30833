#include "effects/clBlur.h"

#include "effects/EffectScreen.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"

#include <algorithm>

clBlur::clBlur() {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return;
    m_buffer = std::make_unique<clFrameBufferObject>(FBO_BLUR);
}

clBlur::~clBlur() = default;

void clBlur::SetNitroBlur(float amount) {
    if (amount > 0.0f) {
        m_amount = std::min(amount, 1.0f);
        m_fade = 0.84f;
        m_finishing = false;
        return;
    }
    if (Idle()) return;
    m_finishing = true;
    m_amount = 0.0f;
    m_fade = 0.0f;
    m_clearPending = true;
}

void clBlur::Finish(bool fadeOut) {
    if (Idle()) return;
    m_finishing = true;
    m_amount = 0.0f;
    m_fade = fadeOut ? 0.95f : 0.0f;
    if (!fadeOut) m_clearPending = true;
}

void clBlur::SetSize(float x, float y) {
    m_sizeX = x;
    m_sizeY = y;
}

void clBlur::Draw(int) {}

// Cleared when first asked for rather than when built: a scene may be built inside another
// sequence's draw, with a frame buffer bound that the binding chain does not know.
GLuint clBlur::GetResultTexture() {
    if (!m_buffer) return 0;
    if (!m_cleared) nsEffectScreen::ClearToNothing(*m_buffer);
    m_cleared = true;
    return m_buffer->getBackColorTexture();
}
