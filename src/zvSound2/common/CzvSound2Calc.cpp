/*
 * Works out playback values: sums of the base, program and bus shares of volume, pitch and pan,
 * attack and release gains, and randomised base values for a voice. The GetBase functions add a
 * random offset whose sign mode comes from one bit of nRandFlag: bit 0 for pitch, 1 for volume, 2
 * for pan and 3 for speaker distance. Pitch offsets also depend on the previous one, kept in
 * m_nRandPitch.
 */
#include "zvSound2/common/CzvSound2Calc.h"

#include "zvSound2/common/zvSound2Level.h"

#include <algorithm>
#include <cmath>
#include <limits>

float CzvSound2Calc::GetVol(float base, float program, float bus, float offset, float limit) const {
    float const v = program + base + bus;
    // The offset applies above the limit alone: a sum of -5 with limit -10 and offset 2 gives -3,
    // while -10 stays -10.
    return v > limit ? v + offset : v;
}

int32_t CzvSound2Calc::GetPitch(int32_t base, int32_t program, int32_t bus, int32_t pitch3D, float adjust) const {
    // A bus chain's pitch may already stand at the end of the range of int: the sums are taken wide
    // and held at that range, as is a scaled sum that no int holds.
    int64_t const s = (int64_t{program} + bus) + pitch3D;
    int64_t added = s;
    // A negative adjust means no scaling, and base is not scaled: base 100, sum 200 and adjust 0.5
    // give 200, adjust -1 gives 300.
    if (!(adjust < 0.0f)) {
        double const scaled = static_cast<double>(adjust * static_cast<float>(s));
        // 4.0e18 lies well within int64_t, so neither the cast nor the later sum with base can
        // overflow.
        added = std::isnan(scaled) ? 0 : static_cast<int64_t>(std::clamp(scaled, -4.0e18, 4.0e18));
    }
    return static_cast<int32_t>(std::clamp<int64_t>(base + added, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

float CzvSound2Calc::GetPan(float base, float program, float bus) const { return program + base + bus; }

float CzvSound2Calc::GetEnvelopeAr(float attack, float elapsed) const {
    // Also avoids a division by zero. Attack 4 with elapsed 1 gives 0.25, and GetEnvelopeRr gives
    // 0.75 for the same numbers.
    if (attack <= 0.0f || attack < elapsed) {
        return 1.0f;
    }
    float const f = elapsed / attack;
    return f > 1.0f ? 1.0f : f;
}

float CzvSound2Calc::GetEnvelopeRr(float release, float elapsed) const {
    if (release <= 0.0f || release < elapsed) {
        return 0.0f;
    }
    float const f = 1.0f - elapsed / release;
    return f < 0.0f ? 0.0f : f;
}

int32_t CzvSound2Calc::_getRandInt32(int32_t range, int32_t signMode) {
    if (range == 0) {
        return 0;
    }
    int64_t const n = range < 0 ? -static_cast<int64_t>(range) : range;
    // The + 1 keeps a non-zero range from yielding 0: a draw of 12 with range 5 gives 12 % 5 + 1 =
    // 3.
    int32_t const v = static_cast<int32_t>(_zvSound2Rand() % n + 1);
    if (signMode == 1) {
        return (_zvSound2Rand() & 1) ? -v : v;
    }
    return range < 0 ? -v : v;
}

int32_t CzvSound2Calc::_getRandPitch(int32_t range, int32_t signMode) {
    int32_t v = _getRandInt32(range, signMode);
    // Halves a repeat of the last offset: after 6, another 6 becomes 3, and 3 is what the next
    // draw is compared with.
    if (v == m_nRandPitch) {
        v /= 2;
    }
    m_nRandPitch = v;
    return v;
}

float CzvSound2Calc::_getRandFloat(float range, int32_t signMode) {
    if (range == 0.0f) {
        return 0.0f;
    }
    float const magnitude = range < 0.0f ? -range : range;
    float const v = static_cast<float>(_zvSound2Rand()) / 32767.0f * magnitude;
    if (signMode == 1) {
        return (_zvSound2Rand() & 1) ? -v : v;
    }
    return range < 0.0f ? -v : v;
}

float CzvSound2Calc::GetBaseVol(ZVS_SOUND2_BANK_VOICE_INFO const& voice) {
    return voice.sheet.fVol + _getRandFloat(voice.sheet.fRandVol, (voice.attr.nRandFlag >> 1) & 1);
}

float CzvSound2Calc::GetBasePan(ZVS_SOUND2_BANK_VOICE_INFO const& voice) {
    return voice.sheet.fPan + _getRandFloat(voice.sheet.fRandPan, (voice.attr.nRandFlag >> 2) & 1);
}

float CzvSound2Calc::GetBaseSpeakerDistance(ZVS_SOUND2_BANK_VOICE_INFO const& voice) {
    float const d = voice.sheet.fSpDist + _getRandFloat(voice.sheet.fRandSpDist, (voice.attr.nRandFlag >> 3) & 1);
    return d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
}

int32_t CzvSound2Calc::GetBasePitch(ZVS_SOUND2_BANK_VOICE_INFO const& voice) {
    // Returning here leaves m_nRandPitch alone; _getRandPitch would set it to 0.
    if (voice.sheet.nRandPitch == 0) {
        return voice.sheet.nPitch;
    }
    return voice.sheet.nPitch + _getRandPitch(voice.sheet.nRandPitch, voice.attr.nRandFlag & 1);
}
