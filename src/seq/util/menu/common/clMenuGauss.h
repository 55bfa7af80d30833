#pragma once

#include "common/clShader.h"
#include "draw/clDrawScreen.h"
#include "graphics/clFrameBufferObject.h"

#include <array>

// A softened copy of a menu's background. The owner draws the background between Begin and End,
// which capture it off screen; Draw puts the capture on the current target sharp and, while the
// alpha is above zero, blends a Gaussian-blurred copy over it. The blur runs at half resolution
// in two separable 15-tap passes (vertical, then horizontal) through a double-buffered buffer.
// GL thread, inside the owning sequence's draw.
class clMenuGauss {
public:
    static constexpr int TAPS = 8;  // weight k for the taps k texels either side of the centre
    static constexpr float DEFAULT_DISPERSION = 7.0f;
    using tWeights = std::array<float, TAPS>;

    clMenuGauss();
    ~clMenuGauss() = default;
    clMenuGauss(clMenuGauss const&) = delete;
    clMenuGauss& operator=(clMenuGauss const&) = delete;

    void SetDispersion(float d);
    void SetAlpha(float a) { m_alpha = a; }
    void Begin();
    bool End();
    void Draw();

    tWeights const& getWeights() const { return m_weights; }
    bool isWeightsChanged() const { return m_weights_changed; }
    clFrameBufferObject const& getCapture() const { return m_capture; }
    clFrameBufferObject const& getBlur() const { return m_blur; }

    // The normalised kernel for a dispersion: weight 0 + 2 x (weights 1..7) is 1.
    static tWeights Weights(float d);

private:
    void DrawQuad();
    void BindBlurSideCleared();

    clDrawScreen m_quad;
    clFrameBufferObject m_capture;  // the background, screen size
    clFrameBufferObject m_blur;     // half size, two sides
    clShader m_vertical;
    clShader m_horizontal;
    tWeights m_weights{};
    float m_alpha = 0.0f;           // blend alpha of the blurred copy
    // A frame buffer bound outside the frame-buffer objects when Begin ran (0: none): the
    // objects' unbinding falls back to the window, and the pictures are laid over this one.
    unsigned m_outer_frame_buffer = 0;
    bool m_weights_changed = true;  // the shaders still hold older weights
};
