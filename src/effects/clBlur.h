#pragma once

#include "common/clShader.h"

#include <GL/glew.h>

#include <memory>

class clFrameBufferObject;

// The radial speed blur of a nitro burn. Each pass draws, at half the render size, a ring from a
// rectangle around the centre out past the screen's edges that mixes the scene with the previous
// pass read slightly zoomed in: repeated passes smear the border outward into streaks while the
// centre stays sharp. The composite takes the image the latest pass did not draw.
class clBlur {
public:
    // Below this, the amount and the fade count as off.
    static constexpr float ACTIVE_LIMIT = 0.001f;
    static constexpr float NITRO_FADE = 0.84f;
    static constexpr float FINISH_FADE = 0.95f;
    static constexpr float FADE_STEP = 0.9f;

    clBlur();
    ~clBlur();
    clBlur(clBlur const&) = delete;
    clBlur& operator=(clBlur const&) = delete;

    void SetNitroBlur(float amount);
    void Finish(bool fadeOut);
    void SetSize(float x, float y);
    void Update() {}
    // One blur pass over the scene's colour texture.
    void Draw(int sceneTexture);
    // Forgets the streaks drawn so far, so that the next pass smears only the scene it is given.
    void DropStreaks();

    bool IsActive() const { return m_amount >= ACTIVE_LIMIT || m_fade >= ACTIVE_LIMIT; }
    float GetAmount() const { return m_amount; }
    float GetFade() const { return m_fade; }
    bool IsFinishing() const { return m_finishing; }
    bool IsClearPending() const { return m_clearPending; }
    float GetSizeX() const { return m_sizeX; }
    float GetSizeY() const { return m_sizeY; }
    clFrameBufferObject* GetBuffer() const { return m_buffer.get(); }
    // The blurred picture that the composite reads; 0 without the frame-buffer manager.
    GLuint GetResultTexture();
    // The picture of the latest pass; 0 without the frame-buffer manager.
    GLuint GetLatestResultTexture();

private:
    bool Idle() const { return !IsActive() && m_finishing; }
    void ClearBeforeNewBurn();
    void ClearCurrentImage();
    void DrawRing() const;

    std::unique_ptr<clFrameBufferObject> m_buffer;
    clShader m_program{SHADER_BLUR};
    bool m_cleared = false;
    float m_sizeX = 1.0f;
    float m_sizeY = 1.0f;
    float m_amount = 0.0f;
    float m_fade = 0.0f;
    bool m_finishing = true;
    bool m_clearPending = true;
};
