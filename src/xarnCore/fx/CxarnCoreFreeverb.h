#pragma once

#include <cstdint>

// The reverberator of the reverb effect: the published Freeverb design, per channel eight
// low-pass-feedback comb filters in parallel followed by four all-pass filters in series, the right
// channel's delays 23 samples longer than the left's for stereo spread. All delay lines live inside
// the object, so constructing it in place allocates nothing.
class CxarnCoreFreeverb {
public:
    static constexpr int NUM_COMBS = 8;
    static constexpr int NUM_ALLPASSES = 4;

    CxarnCoreFreeverb();

    // Clears every delay line.
    void mute();

    // Adds the reverberated signal of the inputs to the outputs, reading and writing every skip-th
    // float (skip 8 walks one channel of the mixer's 8-channel frames).
    void processmix(float const* inputL, float const* inputR, float* outputL, float* outputR, int32_t frames,
                    int32_t skip);

    void setroomsize(float value);  // 0..1
    void setdamp(float value);      // 0..1
    void setwet(float value);       // 0..1
    void setdry(float value);       // 0..1
    void setwidth(float value);     // 0..1
    void setmode(float value);      // at or above 0.5 freezes the tail

private:
    // Delay lengths at 44.1 kHz, as the design gives them; the longest bounds the storage.
    static constexpr int COMB_LENGTH[NUM_COMBS] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int ALLPASS_LENGTH[NUM_ALLPASSES] = {556, 441, 341, 225};
    static constexpr int STEREO_SPREAD = 23;
    static constexpr int MAX_COMB = 1617 + STEREO_SPREAD;
    static constexpr int MAX_ALLPASS = 556 + STEREO_SPREAD;

    struct Comb {
        float buffer[MAX_COMB];
        int length;
        int index;
        float filterStore;
        float feedback;
        float damp1;
        float damp2;
        float process(float input);
    };

    struct Allpass {
        float buffer[MAX_ALLPASS];
        int length;
        int index;
        float feedback;
        float process(float input);
    };

    void update();

    float m_gain;
    float m_roomSize;
    float m_roomSize1;
    float m_damp;
    float m_damp1;
    float m_wet;
    float m_wet1;
    float m_wet2;
    float m_dry;
    float m_width;
    float m_mode;
    Comb m_combL[NUM_COMBS];
    Comb m_combR[NUM_COMBS];
    Allpass m_allpassL[NUM_ALLPASSES];
    Allpass m_allpassR[NUM_ALLPASSES];
};
