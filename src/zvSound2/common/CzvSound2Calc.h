#pragma once

#include "zvSound2/common/zvSound2BankFormat.h"

#include <cstdint>

// A tone's base level, pan, pitch and speaker distance with their random offsets, and the sums
// and envelope factors the voice channels use. Levels dB, pitches cents, times ms.
class CzvSound2Calc {
public:
    float GetVol(float base, float program, float bus, float offset, float limit) const;
    int32_t GetPitch(int32_t base, int32_t program, int32_t bus, int32_t pitch3D, float adjust) const;
    float GetPan(float base, float program, float bus) const;
    float GetEnvelopeAr(float attack, float elapsed) const;
    float GetEnvelopeRr(float release, float elapsed) const;

    float GetBaseVol(ZVS_SOUND2_BANK_VOICE_INFO const& voice);
    float GetBasePan(ZVS_SOUND2_BANK_VOICE_INFO const& voice);
    float GetBaseSpeakerDistance(ZVS_SOUND2_BANK_VOICE_INFO const& voice);
    int32_t GetBasePitch(ZVS_SOUND2_BANK_VOICE_INFO const& voice);

    // 1..|range| with a random sign (signMode 1) or the sign of range; 0 for range 0.
    static int32_t _getRandInt32(int32_t range, int32_t signMode);
    // As _getRandInt32, but a value equal to the previous draw is halved.
    int32_t _getRandPitch(int32_t range, int32_t signMode);
    // 0..|range| with a random sign (signMode 1) or the sign of range.
    static float _getRandFloat(float range, int32_t signMode);

private:
    int32_t m_nRandPitch = 0;  // the last pitch offset drawn
};
