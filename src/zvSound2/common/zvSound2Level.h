#pragma once

#include <cstdint>

// The middleware's random generator and its level and pitch conversions. Levels are dB with the
// configured zero level (zvSound2GetVolZeroDecibel) as silence; pitches in cents.
int32_t _zvSound2Rand();
int32_t _zvSound2GetRandMax();
void _zvSound2Srand(uint32_t seed);

float _zvSound2DecibelsToVolumePlain(float dB);
float _zvSound2VolumeToDecibelsPlain(float gain);
// The power sum of two levels; a level at or below the zero level adds nothing.
float _zvSound2AddDecibelsPlain(float a, float b);
float _zvSound2CentToPitchRate(float cents);
float _zvSound2PitchRateToCent(float ratio);
float _zvSound2PitchRateToOctave(float ratio);
int32_t _zvSound2Abs(int32_t value);
float _zvSound2Fabsf(float value);
