#pragma once

#include "common/clShader.h"
#include "draw/clDrawScreen.h"

// The exposure of the race picture. A change of target first ramps to an overshoot (the flash),
// holds it, then eases to the target; the composite turns the rate and the average luminance that
// goes with it into its tone uniforms, and the progress of the transition scales the zone's bloom.
class clToneMapping {
public:
    clToneMapping();
    ~clToneMapping() = default;
    clToneMapping(clToneMapping const&) = delete;
    clToneMapping& operator=(clToneMapping const&) = delete;

    // The average luminance that belongs to a rate: 0.2 at 1.0, rising as the rate falls.
    static float AverageOf(float rate) { return (1.0f - rate) * 0.5f + 0.2f; }

    void ChangeRate(float rate, float flash, float focusOut, float focusWait, float focusReverse);
    void ChangeParam(float rate, float average, float focusOut, float focusWait, float focusReverse);
    // Jumps to a rate without a transition; a running transition keeps running.
    void SetRate(float rate);
    // One frame of a running transition, scaled by the frame ratio.
    void Update();
    // The stand-alone tone pass of a texture over the current target.
    void Draw(int texture);

    void GetRate(float* out) const;
    void GetToneRate(float* out) const;
    float GetRate() const { return m_rate; }
    float GetAverage() const { return m_average; }
    float GetToneRate() const { return m_toneRate; }
    float GetTimer() const { return m_timer; }
    float GetFlash() const { return m_flash; }
    float GetTargetRate() const { return m_targetRate; }
    float GetTargetAverage() const { return m_targetAverage; }

private:
    void Start(float rate, float average, float focusOut, float focusWait, float focusReverse);

    clDrawScreen m_screen;
    clShader m_program{SHADER_TONE_MAPPING};
    float m_rate = 1.0f;
    float m_average = 0.2f;
    float m_flash = 0.0f;
    float m_toneRate = 0.0f;
    float m_focusOut = 8.0f;
    float m_focusWait = 60.0f;
    float m_focusReverse = 120.0f;
    float m_timer = 0.0f;
    float m_targetRate = 1.0f;
    float m_targetAverage = 0.2f;
    float m_startRate = 1.0f;
    float m_startAverage = 0.2f;
};
