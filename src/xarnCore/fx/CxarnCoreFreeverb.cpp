/*
 * Turns a stereo input into a reverberated signal and adds it to the output. processmix sums both
 * inputs to one scaled sample, feeds it to the parallel combs of each side, and sends each side's
 * sum through its all-pass filters in turn. The setters store scaled values, and update() derives
 * from them the gains and comb coefficients that processmix runs on. Delay lines and positions
 * persist between calls, so successive blocks join without a break.
 */
#include "xarnCore/fx/CxarnCoreFreeverb.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float FIXED_GAIN = 0.015f;
constexpr float SCALE_WET = 3.0f;
constexpr float SCALE_DRY = 2.0f;
constexpr float SCALE_DAMP = 0.4f;
constexpr float SCALE_ROOM = 0.28f;
constexpr float OFFSET_ROOM = 0.7f;
constexpr float INITIAL_ROOM = 0.5f;
constexpr float INITIAL_DAMP = 0.5f;
constexpr float INITIAL_WET = 1.0f / SCALE_WET;
constexpr float INITIAL_DRY = 0.0f;
constexpr float INITIAL_WIDTH = 1.0f;
constexpr float INITIAL_MODE = 0.0f;
constexpr float FREEZE_MODE = 0.5f;
constexpr float ALLPASS_FEEDBACK = 0.5f;

// Feedback loops decay into subnormal numbers, which are very slow on x86: flush them to zero.
inline float Flush(float value) { return std::fabs(value) < 1.0e-20f ? 0.0f : value; }

}  // namespace

constexpr int CxarnCoreFreeverb::COMB_LENGTH[];
constexpr int CxarnCoreFreeverb::ALLPASS_LENGTH[];

// The sample read here went in length calls ago. A one-pole low-pass in filterStore dulls it
// before feedback returns it to the line, so high frequencies fade faster than low ones. damp1 and
// damp2 sum to 1, which leaves a steady level unchanged by the filter.
float CxarnCoreFreeverb::Comb::process(float input) {
    float const output = buffer[index];
    filterStore = Flush(output * damp2 + filterStore * damp1);
    buffer[index] = Flush(input + filterStore * feedback);
    if (++index >= length) {
        index = 0;
    }
    return output;
}

// A single 1 into an empty line gives -1 at once, then 1, 0.5, 0.25 and so on at intervals of
// length samples with feedback 0.5.
float CxarnCoreFreeverb::Allpass::process(float input) {
    float const delayed = buffer[index];
    buffer[index] = Flush(input + delayed * feedback);
    if (++index >= length) {
        index = 0;
    }
    return delayed - input;
}

CxarnCoreFreeverb::CxarnCoreFreeverb() {
    for (int i = 0; i < NUM_COMBS; ++i) {
        m_combL[i].length = COMB_LENGTH[i];
        m_combR[i].length = COMB_LENGTH[i] + STEREO_SPREAD;
    }
    for (int i = 0; i < NUM_ALLPASSES; ++i) {
        m_allpassL[i].length = ALLPASS_LENGTH[i];
        m_allpassR[i].length = ALLPASS_LENGTH[i] + STEREO_SPREAD;
        m_allpassL[i].feedback = ALLPASS_FEEDBACK;
        m_allpassR[i].feedback = ALLPASS_FEEDBACK;
    }
    m_gain = FIXED_GAIN;
    // update() reads members that later setters fill, so they need a value before the first setwet
    // call.
    m_wet = m_wet1 = m_wet2 = m_dry = 0.0f;
    m_roomSize = m_roomSize1 = m_damp = m_damp1 = 0.0f;
    m_width = m_mode = 0.0f;
    setwet(INITIAL_WET);
    setroomsize(INITIAL_ROOM);
    setdry(INITIAL_DRY);
    setdamp(INITIAL_DAMP);
    setwidth(INITIAL_WIDTH);
    setmode(INITIAL_MODE);
    mute();
}

void CxarnCoreFreeverb::mute() {
    // A frozen tail must keep sounding, so in freeze mode the lines stay as they are.
    if (m_mode >= FREEZE_MODE) {
        return;
    }
    for (int i = 0; i < NUM_COMBS; ++i) {
        for (Comb* comb : {&m_combL[i], &m_combR[i]}) {
            std::memset(comb->buffer, 0, sizeof comb->buffer);
            comb->index = 0;
            comb->filterStore = 0.0f;
        }
    }
    for (int i = 0; i < NUM_ALLPASSES; ++i) {
        for (Allpass* allpass : {&m_allpassL[i], &m_allpassR[i]}) {
            std::memset(allpass->buffer, 0, sizeof allpass->buffer);
            allpass->index = 0;
        }
    }
}

void CxarnCoreFreeverb::processmix(float const* inputL, float const* inputR, float* outputL, float* outputR,
                                   int32_t frames, int32_t skip) {
    for (int32_t i = 0; i < frames; ++i) {
        float const input = (*inputL + *inputR) * m_gain;
        float outL = 0.0f;
        float outR = 0.0f;
        for (int c = 0; c < NUM_COMBS; ++c) {
            outL += m_combL[c].process(input);
            outR += m_combR[c].process(input);
        }
        for (int a = 0; a < NUM_ALLPASSES; ++a) {
            outL = m_allpassL[a].process(outL);
            outR = m_allpassR[a].process(outR);
        }
        *outputL += outL * m_wet1 + outR * m_wet2 + *inputL * m_dry;
        *outputR += outR * m_wet1 + outL * m_wet2 + *inputR * m_dry;
        inputL += skip;
        inputR += skip;
        outputL += skip;
        outputR += skip;
    }
}

void CxarnCoreFreeverb::update() {
    // Width 1 gives m_wet1 = m_wet and m_wet2 = 0, so the sides stay apart; width 0 gives both
    // half of m_wet, so both outputs get the same wet signal.
    m_wet1 = m_wet * (m_width / 2.0f + 0.5f);
    m_wet2 = m_wet * ((1.0f - m_width) / 2.0f);
    if (m_mode >= FREEZE_MODE) {
        // Feedback 1 without damping recirculates the stored tail undiminished, and gain 0 keeps
        // new input out of it.
        m_roomSize1 = 1.0f;
        m_damp1 = 0.0f;
        m_gain = 0.0f;
    } else {
        m_roomSize1 = m_roomSize;
        m_damp1 = m_damp;
        m_gain = FIXED_GAIN;
    }
    for (int i = 0; i < NUM_COMBS; ++i) {
        for (Comb* comb : {&m_combL[i], &m_combR[i]}) {
            comb->feedback = m_roomSize1;
            comb->damp1 = m_damp1;
            comb->damp2 = 1.0f - m_damp1;
        }
    }
}

void CxarnCoreFreeverb::setroomsize(float value) {
    // The range 0 to 1 maps to feedback 0.7 to 0.98, below 1 so that the combs die away; the
    // initial 0.5 gives 0.84.
    m_roomSize = value * SCALE_ROOM + OFFSET_ROOM;
    update();
}

void CxarnCoreFreeverb::setdamp(float value) {
    m_damp = value * SCALE_DAMP;
    update();
}

void CxarnCoreFreeverb::setwet(float value) {
    m_wet = value * SCALE_WET;
    update();
}

// No update() here, as processmix reads m_dry directly.
void CxarnCoreFreeverb::setdry(float value) { m_dry = value * SCALE_DRY; }

void CxarnCoreFreeverb::setwidth(float value) {
    m_width = value;
    update();
}

void CxarnCoreFreeverb::setmode(float value) {
    m_mode = value;
    update();
}
