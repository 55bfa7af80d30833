#pragma once

#include "common/clShader.h"
#include "draw/clDrawScreen.h"

#include <GL/glew.h>

// The separable Gaussian of the sky glow: a vertical and a horizontal pass, each one centre tap
// and seven taps on either side, weighted by a normalised bell whose width is the dispersion.
class clMultiSampling {
public:
    static constexpr int WEIGHT_COUNT = 8;

    clMultiSampling();
    ~clMultiSampling() = default;
    clMultiSampling(clMultiSampling const&) = delete;
    clMultiSampling& operator=(clMultiSampling const&) = delete;

    // w0 = 1 and wi = exp(-0.5 i^2 / dispersion^2), scaled so that w0 + 2 (w1 + ... + w7) = 1. A
    // dispersion of 0 would divide by zero: it keeps the centre tap alone.
    static void ComputeWeights(float dispersion, float* weights);
    void SetDispersion(float dispersion) { ComputeWeights(dispersion, m_weights); }
    float const* GetWeights() const { return m_weights; }
    int GetTapCount() const { return m_tapCount; }

    // Draws a texture over the whole bound target through one pass; sampleSize is one tap's step
    // in texture units.
    void DrawVertical(GLuint texture, float sampleSize);
    void DrawHorizontal(GLuint texture, float sampleSize);

private:
    void DrawPass(clShader const& program, GLuint texture, float sampleSize);

    clShader m_vertical{SHADER_MULTI_SAMPLE_16_V};
    clShader m_horizontal{SHADER_MULTI_SAMPLE_16_H};
    float m_weights[WEIGHT_COUNT] = {};
    int m_tapCount = 16;
    clDrawScreen m_screen;
};
