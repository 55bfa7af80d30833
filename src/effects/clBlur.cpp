#include "effects/clBlur.h"

#include "graphics/clFrameBufferObject.h"
#include "graphics/clFrameBufferObjectManager.h"

#include <algorithm>

clBlur::clBlur() {
    if (clFrameBufferObjectManager::getInstance() == nullptr) return;
    m_buffer = std::make_unique<clFrameBufferObject>(FBO_BLUR);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_buffer->clearBuffer();
    glPopAttrib();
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

GLuint clBlur::GetResultTexture() const { return m_buffer ? m_buffer->getBackColorTexture() : 0; }
