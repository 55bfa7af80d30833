/*
 * Runs a timed change of exposure and applies it to a picture. Start records where the values
 * stand and where they should go, Update moves them through ramp, hold and ease, and Draw passes
 * the current pair to the shader. The three phases share one countdown, m_timer, and a transition
 * runs while it is above zero.
 */
#include "effects/clToneMapping.h"

#include "effects/EffectScreen.h"
#include "graphics/clRenderState.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float DEGREE = 3.14159265358979f / 180.0f;

float Clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

}  // namespace

clToneMapping::clToneMapping() {
    m_program.bind();
    m_program.setUniform1i(0, 0);
    clShader::unbind();
}

void clToneMapping::Start(float rate, float average, float focusOut, float focusWait, float focusReverse) {
    m_focusOut = focusOut;
    m_focusWait = focusWait;
    m_focusReverse = focusReverse;
    // The three focus values are marks on one time line, not lengths: with 8, 60 and 120 the ramp
    // ends at 8, the hold at 60 and the ease at 120.
    m_timer = focusReverse;
    // Starting from the current values, not the old target, lets a new change take over halfway
    // through a running one.
    m_startRate = m_rate;
    m_startAverage = m_average;
    m_targetRate = rate;
    m_targetAverage = average;
}

void clToneMapping::ChangeRate(float rate, float flash, float focusOut, float focusWait, float focusReverse) {
    Start(rate, AverageOf(rate), focusOut, focusWait, focusReverse);
    m_flash = flash;
}

void clToneMapping::ChangeParam(float rate, float average, float focusOut, float focusWait, float focusReverse) {
    Start(rate, average, focusOut, focusWait, focusReverse);
}

void clToneMapping::SetRate(float rate) {
    m_rate = m_startRate = m_targetRate = rate;
    m_average = m_startAverage = m_targetAverage = AverageOf(rate);
}

void clToneMapping::Update() {
    if (m_timer <= 0.0f) return;
    m_timer -= clAppSystem::CurrentFramePer();
    if (m_timer <= 0.0f) return;
    float const elapsed = m_focusReverse - m_timer;
    float const peakRate = m_startRate + m_flash;
    float const peakAverage = m_startAverage + m_flash;
    if (elapsed < m_focusOut) {
        float const k = elapsed / m_focusOut * m_flash;
        m_rate = m_startRate + k;
        m_average = m_startAverage + k;
    } else if (elapsed < m_focusWait) {
        m_rate = peakRate;
        m_average = peakAverage;
    } else {
        // The weight follows the frames left: it rises from 0 to 1 over the ease when the whole
        // transition is twice the hold.
        float const span = m_focusReverse - m_focusWait;
        // With marks of 60 and 120 and 30 frames left, the angle is -45 degrees and w is 0.5;
        // squaring the cosine drops the sign.
        float const angle = span != 0.0f ? 90.0f * (m_timer - m_focusWait) / span * DEGREE : 0.0f;
        float const c = std::cos(angle);
        float const w = 1.0f - c * c;
        m_rate = peakRate + (m_targetRate - peakRate) * w;
        m_average = peakAverage + (m_targetAverage - peakAverage) * w;
    }
    // Progress is measured against the flash and is 1 at the peak. Without a flash there is
    // nothing to divide by, so the rise is scaled by 100 and 0.01 already gives 1.
    m_toneRate = m_flash != 0.0f ? Clamp01((m_rate - m_startRate) / m_flash) : Clamp01((m_rate - m_startRate) * 100.0f);
}

void clToneMapping::Draw(int texture) {
    clRenderState* const rs = clRenderState::getInstance();
    if (rs == nullptr) return;
    stWriteState write = rs->GetWriteState();
    write.b.is_alpha_test = 0;
    stColorState colour = rs->GetColorState();
    colour.b.is_color_blend = 0;
    rs->Push();
    rs->SetWriteState(write);
    rs->SetColorState(colour);
    m_program.bind();
    m_program.setUniform1f(1, m_rate);
    m_program.setUniform1f(2, std::min(m_average, 0.3f));
    nsEffectScreen::DrawTexture(m_screen, static_cast<GLuint>(texture));
    clShader::unbind();
    rs->Pop();
}

void clToneMapping::GetRate(float* out) const {
    if (out != nullptr) *out = m_rate;
}

void clToneMapping::GetToneRate(float* out) const {
    if (out != nullptr) *out = m_toneRate;
}
