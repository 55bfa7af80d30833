/*
 * Blurs a texture with two shader passes that share one weight table. The constructor fills the
 * table, SetDispersion replaces it, and DrawPass uploads it at each draw, so a new dispersion
 * shows from the next pass on.
 */
#include "effects/clMultiSampling.h"

#include "effects/EffectScreen.h"

#include <cmath>

namespace {

constexpr int SLOT_FRAME_TEX = 0;
constexpr int SLOT_SAMPLE_SIZE = 1;
constexpr int SLOT_WEIGHT = 2;

// The weights the glow starts with: those of a dispersion of 5.
constexpr float INITIAL_DISPERSION = 5.0f;

}  // namespace

clMultiSampling::clMultiSampling() {
    for (clShader const* program : {&m_vertical, &m_horizontal}) {
        // A uniform is set on the bound program, so each one is bound first; the sampler reads
        // texture unit 0.
        program->bind();
        program->setUniform1i(SLOT_FRAME_TEX, 0);
    }
    clShader::unbind();
    ComputeWeights(INITIAL_DISPERSION, m_weights);
}

void clMultiSampling::ComputeWeights(float dispersion, float* weights) {
    float const s = dispersion * dispersion;
    weights[0] = 1.0f;
    float sum = 1.0f;
    for (int i = 1; i < WEIGHT_COUNT; ++i) {
        weights[i] = s > 0.0f ? std::exp(-0.5f * static_cast<float>(i * i) / s) : 0.0f;
        // Each outer weight counts twice, once per side. With dispersion 5, weights[5] is
        // exp(-0.5), about 0.607, before scaling.
        sum += 2.0f * weights[i];
    }
    for (int i = 0; i < WEIGHT_COUNT; ++i) weights[i] /= sum;
}

void clMultiSampling::DrawVertical(GLuint texture, float sampleSize) { DrawPass(m_vertical, texture, sampleSize); }

void clMultiSampling::DrawHorizontal(GLuint texture, float sampleSize) {
    DrawPass(m_horizontal, texture, sampleSize);
}

void clMultiSampling::DrawPass(clShader const& program, GLuint texture, float sampleSize) {
    program.bind();
    program.setUniform1f(SLOT_SAMPLE_SIZE, sampleSize);
    program.setUniform1fv(SLOT_WEIGHT, WEIGHT_COUNT, m_weights);
    nsEffectScreen::DrawTexture(m_screen, texture);
}
