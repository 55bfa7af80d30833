#pragma once

#include <GL/glew.h>

#include <memory>

class clFrameBufferObject;

// The nitro blur's switches: how strong it is now, how far its fade has come, whether it is
// finishing. Its pass draws nothing yet; its result buffer is cleared, so a composite that
// takes it changes nothing.
class clBlur {
public:
    clBlur();
    ~clBlur();
    clBlur(clBlur const&) = delete;
    clBlur& operator=(clBlur const&) = delete;

    void SetNitroBlur(float amount);
    void Finish(bool fadeOut);
    void SetSize(float x, float y);
    void Update() {}
    void Draw(int sceneTexture);

    float GetAmount() const { return m_amount; }
    float GetFade() const { return m_fade; }
    bool IsFinishing() const { return m_finishing; }
    float GetSizeX() const { return m_sizeX; }
    float GetSizeY() const { return m_sizeY; }
    // The blurred picture that the composite reads; 0 without the frame-buffer manager.
    GLuint GetResultTexture();

private:
    bool Idle() const { return m_amount < 0.001f && m_fade < 0.001f && m_finishing; }

    std::unique_ptr<clFrameBufferObject> m_buffer;
    bool m_cleared = false;
    float m_amount = 0.0f;
    float m_fade = 0.0f;
    bool m_finishing = true;
    bool m_clearPending = false;
    float m_sizeX = 0.0f;
    float m_sizeY = 0.0f;
};
