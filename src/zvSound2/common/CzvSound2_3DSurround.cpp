/*
 * Spreads a sound from a given direction over the speakers L, R, C, LS and RS with constant-power
 * fades. Three sets of angles work together: master angles per output mode, adjustable angles per
 * mode, and the live layout with its zones used for panning. Changes to a mode reach the live
 * layout only through UpdateSpeakerAngle, which also selects the mode. CalcSurroundVolume then
 * finds the zone of the angle, fades between its two speakers, leaks power to the opposite pair
 * and folds rear channels into the front where a mode has none of its own. The stereo, matrix and
 * channel-count methods call it once per input channel.
 */
#include "zvSound2/common/CzvSound2_3DSurround.h"

#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Math.h"

#include <cmath>
#include <cstring>

namespace {

// These indices fix the channel order of all angle arrays and gain rows; the 3-D calculator relies
// on LFE being 3.
enum { L = 0, R = 1, C = 2, LFE = 3, LS = 4, RS = 5 };
constexpr int32_t kDefaultAngles[6] = {-30, 30, 0, 0, -110, 110};
constexpr float kPi = 3.14159265f;

// Quarter sine from 0 to 1. The fades of p and 1 - p have squares that add up to 1, so a sound
// keeps its power while it moves between two speakers; halfway both are 0.707.
float CrossFade(float p) {
    if (p >= 1.0f) {
        return 1.0f;
    }
    return p <= 0.0f ? 0.0f : std::sin(p * kPi / 2.0f);
}

// Gives the gain that completes v to a total power of 1: 0.6 goes with 0.8.
float Balance(float v) {
    if (v >= 1.0f) {
        return 0.0f;
    }
    return v <= 0.0f ? 1.0f : std::sqrt(1.0f - v * v);
}

float ToDecibels(float x, float zero) { return x > 0.0f ? 20.0f * std::log10(x) : zero; }

// Adds two levels as powers, not amplitudes: -6 dB and -6 dB make about -3 dB. A level at or below
// zero counts as silent and leaves the other one unchanged.
float PowerSum(float a, float b, float zero) {
    if (a <= zero) {
        return b;
    }
    if (b <= zero) {
        return a;
    }
    return 10.0f * std::log10(std::pow(10.0f, a / 10.0f) + std::pow(10.0f, b / 10.0f));
}

float ToGain(float dB, float zero) { return dB <= zero ? 0.0f : std::pow(10.0f, dB / 20.0f); }

// The unsigned cast turns negative modes into huge numbers, so one comparison covers both ends.
bool BadMode(int32_t nMode) { return static_cast<uint32_t>(nMode) >= static_cast<uint32_t>(CzvSound2_3DSurround::kModeNum); }

}  // namespace

// Gives every mode the same standard angles, then sets the live layout to match, so panning works
// before any mode has been selected.
CzvSound2_3DSurround::CzvSound2_3DSurround() : m_nMode(0) {
    for (int32_t m = 0; m < kModeNum; ++m) {
        for (int32_t ch = 0; ch < 6; ++ch) {
            m_nMasterAngle[m][ch] = kDefaultAngles[ch];
            m_sSpeakerParam[m].fAngle[ch] = _zvSound2GetAngle360(static_cast<float>(kDefaultAngles[ch]));
        }
    }
    std::memset(&m_Surround, 0, sizeof m_Surround);
    SetSpeakerAngle(-30.0f, 30.0f, 0.0f, -110.0f, 110.0f);
}

// Derives size and centre of each zone from the live angles, which must run R, RS, LS, L
// clockwise. With 30, 110, 250 and 330 the front spans 60 degrees around 0, the right 80 around
// 70, the rear 140 around 180 and the left 80 around 290. The last two entries are the halves of
// the front; _zoneOf doesn't return them.
void CzvSound2_3DSurround::_updateZones() {
    float const l = m_Surround.speaker[L].fAngle;
    float const r = m_Surround.speaker[R].fAngle;
    float const ls = m_Surround.speaker[LS].fAngle;
    float const rs = m_Surround.speaker[RS].fAngle;
    float const sizes[6] = {r + 360.0f - l, rs - r, ls - rs, l - ls, 360.0f - l, r};
    float const starts[6] = {l, r, rs, ls, l, 0.0f};
    for (int z = 0; z < 6; ++z) {
        m_Surround.zone[z].fAngleSize = sizes[z];
        m_Surround.zone[z].fCenterAngle = _zvSound2GetAngle360(starts[z] + sizes[z] / 2.0f);
    }
}

// Changes the live layout only. The zones have to be rebuilt here, since the panning pulls angles
// towards their centres.
int32_t CzvSound2_3DSurround::SetSpeakerAngle(float fL, float fR, float fC, float fLs, float fRs) {
    float const angles[6] = {fL, fR, fC, 0.0f, fLs, fRs};
    for (int ch = 0; ch < 6; ++ch) {
        m_Surround.speaker[ch].fAngle = _zvSound2GetAngle360(angles[ch]);
    }
    _updateZones();
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3DSurround::GetSpeakerAngle(float* angles) const {
    if (angles == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    for (int ch = 0; ch < 6; ++ch) {
        angles[ch] = m_Surround.speaker[ch].fAngle;
    }
    return ZVD_SOUND2_OK;
}

// Where the master angles of a front speaker and its rear partner are equal, the mode has no
// separate rear speaker, and the rear angle is made to follow the front. This closes the side zone
// between them to zero size. It must run after each change of a mode's angles.
void CzvSound2_3DSurround::_pairing(int32_t nMode) {
    if (m_nMasterAngle[nMode][L] == m_nMasterAngle[nMode][LS]) {
        m_sSpeakerParam[nMode].fAngle[LS] = m_sSpeakerParam[nMode].fAngle[L];
    }
    if (m_nMasterAngle[nMode][R] == m_nMasterAngle[nMode][RS]) {
        m_sSpeakerParam[nMode].fAngle[RS] = m_sSpeakerParam[nMode].fAngle[R];
    }
}

// Only stores the angles for the mode; call UpdateSpeakerAngle to pan with them. In a paired mode
// the given rear angles are replaced by the front ones.
int32_t CzvSound2_3DSurround::SetSpeakerAngleMode(int32_t nMode, float fL, float fR, float fC, float fLs, float fRs) {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    float const angles[6] = {fL, fR, fC, 0.0f, fLs, fRs};
    for (int ch = 0; ch < 6; ++ch) {
        m_sSpeakerParam[nMode].fAngle[ch] = _zvSound2GetAngle360(angles[ch]);
    }
    _pairing(nMode);
    return ZVD_SOUND2_OK;
}

// In a paired mode, moving a front speaker takes its rear partner along, while a new rear angle is
// at once overwritten by the front one.
int32_t CzvSound2_3DSurround::SetSpeakerChAngleMode(int32_t nMode, int32_t nSpeakerCh, float fAngle) {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    if (static_cast<uint32_t>(nSpeakerCh) > 5) {
        return ZVD_SOUND2_ERROR_3D_INVALID_SPEAKER_CH;
    }
    m_sSpeakerParam[nMode].fAngle[nSpeakerCh] = _zvSound2GetAngle360(fAngle);
    _pairing(nMode);
    return ZVD_SOUND2_OK;
}

// Copies six floats, in the wrapped form in which they are stored rather than as they were passed.
int32_t CzvSound2_3DSurround::GetSpeakerAngleMode(int32_t nMode, float* angles) const {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    if (angles == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    std::memcpy(angles, m_sSpeakerParam[nMode].fAngle, sizeof m_sSpeakerParam[nMode].fAngle);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3DSurround::GetSpeakerChAngleMode(int32_t nMode, int32_t nSpeakerCh, float* angle) const {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    if (static_cast<uint32_t>(nSpeakerCh) > 5) {
        return ZVD_SOUND2_ERROR_3D_INVALID_SPEAKER_CH;
    }
    if (angle == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    *angle = m_sSpeakerParam[nMode].fAngle[nSpeakerCh];
    return ZVD_SOUND2_OK;
}

// Changes the masters only, not the mode's current angles. For the selected mode,
// CalcSurroundVolume reads the new masters from its next call on; the angles follow after
// ResetSpeakerAngleMode and UpdateSpeakerAngle.
int32_t CzvSound2_3DSurround::SetDefaultSpeakerAngle(int32_t nMode, int32_t nL, int32_t nR, int32_t nC, int32_t nLs,
                                                     int32_t nRs) {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    int32_t const angles[6] = {nL, nR, nC, 0, nLs, nRs};
    std::memcpy(m_nMasterAngle[nMode], angles, sizeof angles);
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3DSurround::GetDefaultSpeakerAngle(int32_t nMode, int32_t* angles) const {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    if (angles == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    std::memcpy(angles, m_nMasterAngle[nMode], sizeof m_nMasterAngle[nMode]);
    return ZVD_SOUND2_OK;
}

// Puts the mode's angles back to its masters; the live layout stays as it is until
// UpdateSpeakerAngle.
int32_t CzvSound2_3DSurround::ResetSpeakerAngleMode(int32_t nMode) {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    int32_t const* d = m_nMasterAngle[nMode];
    return SetSpeakerAngleMode(nMode, static_cast<float>(d[L]), static_cast<float>(d[R]), static_cast<float>(d[C]),
                               static_cast<float>(d[LS]), static_cast<float>(d[RS]));
}

// Sets mode number and live angles together, because the panning takes its fold-down decision from
// the masters of m_nMode and its zones from the live angles.
int32_t CzvSound2_3DSurround::UpdateSpeakerAngle(int32_t nMode) {
    if (BadMode(nMode)) {
        return ZVD_SOUND2_ERROR_INVALID_OUTPUT_MODE;
    }
    m_nMode = nMode;
    float const* a = m_sSpeakerParam[nMode].fAngle;
    return SetSpeakerAngle(a[L], a[R], a[C], a[LS], a[RS]);
}

// Expects an angle already wrapped to a full circle. Returns 0 front, 1 right, 2 rear or 3 left.
// The front zone runs through 0 and is therefore tested in two pieces. With the standard angles 70
// is right, 180 rear, 300 left and 340 front; exactly 110 or 250 belongs to the rear.
int32_t CzvSound2_3DSurround::_zoneOf(float a) const {
    float const r = m_Surround.speaker[R].fAngle;
    float const rs = m_Surround.speaker[RS].fAngle;
    float const l = m_Surround.speaker[L].fAngle;
    float const ls = m_Surround.speaker[LS].fAngle;
    if (a <= r) {
        return 0;
    }
    if (a < rs) {
        return 1;
    }
    if (a >= l) {
        return 0;
    }
    return a > ls ? 3 : 2;
}

// Tells how near the angle is to one speaker of the zone: 1 at that speaker, 0 at the other end.
// In the right zone from 30 to 110, an angle of 50 gives R (80 - 20) / 80 = 0.75 and RS 0.25.
float CzvSound2_3DSurround::_zoneRate(int32_t zone, int32_t speaker, float a) const {
    float const l = m_Surround.speaker[L].fAngle;
    float const r = m_Surround.speaker[R].fAngle;
    float const ls = m_Surround.speaker[LS].fAngle;
    float const rs = m_Surround.speaker[RS].fAngle;
    float span;
    float b;
    switch (zone) {
        case 0:
            span = r - l;
            b = speaker == L ? a - l : r - a;
            break;
        case 1:
            span = rs - r;
            b = speaker == R ? a - r : rs - a;
            break;
        case 2:
            span = ls - rs;
            b = speaker == RS ? a - rs : ls - a;
            break;
        case 3:
            span = l - ls;
            b = speaker == LS ? a - ls : l - a;
            break;
        default: return 0.0f;
    }
    // The front zone's differences come out negative across 0, such as 30 - 330 = -300; wrapping
    // makes that 60.
    span = _zvSound2GetAngle360(span);
    b = _zvSound2GetAngle360(b);
    return span == 0.0f ? 0.0f : (span - b) / span;
}

// Writes six gains for a sound at the given angle in degrees. front is the focus: 1 plays from the
// direction alone, 0 equally all around, and a negative value mirrors the direction front to back.
// The LFE gain stays 0 and is left to the callers.
int32_t CzvSound2_3DSurround::CalcSurroundVolume(float angle, float front, float center, float* v) const {
    if (v == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    int32_t const* const d = m_nMasterAngle[m_nMode];
    for (int ch = 0; ch < 6; ++ch) {
        v[ch] = 0.0f;
    }
    // With both front masters at 0 there is no direction to show, so L and R share the power
    // equally and the other arguments have no effect.
    if (d[L] == 0 && d[R] == 0) {
        v[L] = v[R] = 0.70710677f;
        return ZVD_SOUND2_OK;
    }
    float a = _zvSound2GetAngle360(angle);
    float f = front;
    if (f < 0.0f) {
        f = -f;
        // Mirrors front to back and keeps the side: 30 becomes 150 and 330 becomes 210.
        a = a > 180.0f ? 540.0f - a : 180.0f - a;
    }
    int32_t const z = _zoneOf(a);
    float const c = m_Surround.zone[z].fCenterAngle;
    // A less focused sound is pulled towards the middle of its zone, so that at focus 0 both
    // speakers get the same. For 90 degrees in the right zone with centre 70 and focus 0.5, the
    // angle used is 80.
    float const a2 = _zvSound2GetAngle360(a + _zvSound2GetAngle180(c - a) * (1.0f - f));
    // At focus 0 near and far pair both get 0.707; at 1 the near pair has everything.
    float const nearGain = CrossFade(0.5f + 0.5f * f);
    float const farGain = Balance(nearGain);
    // The two speakers of each zone, the near pair first, then the opposite pair they feed.
    static constexpr int32_t kPairs[4][4] = {{L, R, LS, RS}, {R, RS, L, LS}, {LS, RS, L, R}, {L, LS, R, RS}};
    int32_t const* const pair = kPairs[z];
    float const g0 = CrossFade(_zoneRate(z, pair[0], a2));
    float const g1 = CrossFade(_zoneRate(z, pair[1], a2));
    v[pair[0]] = nearGain * g0;
    v[pair[1]] = nearGain * g1;
    // Each far speaker takes the fade of its opposite number, such as LS that of L in the front
    // zone, so the sound keeps its place across the room.
    v[pair[2]] = farGain * g0;
    v[pair[3]] = farGain * g1;

    ZVS_SOUND2_CONFIG_COMMON_PARAM const common = _zvSound2CommonOrDefault();
    float const zero = common.fZeroLevel;
    float const rear = common.fDownmixRearVolOfs;
    for (int side = 0; side < 2; ++side) {
        int32_t const frontCh = side == 0 ? L : R;
        int32_t const rearCh = side == 0 ? LS : RS;
        // The same master comparison as in _pairing: with no rear speaker on this side, its share
        // is lowered or raised by the configured offset and added to the front as power, then
        // cleared so that it isn't heard twice.
        if (d[frontCh] == d[rearCh]) {
            float const rearLevel = ToDecibels(v[rearCh], zero) + rear;
            float const sum = PowerSum(ToDecibels(v[frontCh], zero), rearLevel > zero ? rearLevel : zero, zero);
            v[frontCh] = ToGain(sum, zero);
            v[rearCh] = 0.0f;
        }
    }

    // Moves part of a front sound to the centre speaker. The L/R gains shrink by cb while cc is
    // shared between C and the speaker on the sound's side: at 0 degrees all of it goes to C, at
    // the R speaker all to R, and at 15 of 30 degrees both get 0.707 of cc. Modes without separate
    // rear speakers don't use C.
    if (d[L] != d[LS] && center > 0.0f && z == 0) {
        float const cc = CrossFade(center);
        float const cb = Balance(cc);
        float const a3 = _zvSound2GetAngle360(angle);
        float const l = m_Surround.speaker[L].fAngle;
        float const r = m_Surround.speaker[R].fAngle;
        if (a3 <= r) {
            float const p = r == 0.0f ? 1.0f : a3 / r;
            float const right = cb * v[R];
            float const toRight = cc * CrossFade(p);
            v[L] = cb * v[L];
            // The two shares are added as powers, so the total stays constant.
            v[R] = std::sqrt(right * right + toRight * toRight);
            v[C] = cc * CrossFade(1.0f - p);
        } else {
            float const w = 360.0f - l;
            float const p = w == 0.0f ? 0.0f : (a3 - l) / w;
            float const left = cb * v[L];
            float const toLeft = cc * CrossFade(1.0f - p);
            v[L] = std::sqrt(left * left + toLeft * toLeft);
            v[R] = cb * v[R];
            v[C] = cc * CrossFade(p);
        }
    } else {
        v[C] = 0.0f;
    }
    for (int ch = 0; ch < 6; ++ch) {
        if (v[ch] < 0.0f) {
            v[ch] = 0.0f;
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3DSurround::GetSurroundVolume(float angle, float front, float center,
                                                ZVS_SOUND2_SURROUND_PARAM* out) const {
    if (out == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    return CalcSurroundVolume(angle, front, center, out->fVolume);
}

// Places the wave's two channels 30 degrees either side of the angle, widened by stereoWide: at
// angle 0 and width 15 they sit at -45 and 45. Rows are input channels and columns speakers; the
// rows after the first two stay zero.
int32_t CzvSound2_3DSurround::GetSurroundVolumeStereo(float angle, float stereoWide, float front, float center,
                                                      ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const {
    if (out == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    std::memset(out, 0, sizeof *out);
    CalcSurroundVolume(angle - 30.0f - stereoWide, front, center, out->ch[0].fVolume);
    CalcSurroundVolume(angle + 30.0f + stereoWide, front, center, out->ch[1].fVolume);
    return ZVD_SOUND2_OK;
}

// Turns a whole six-channel bed by the angle: each input channel is panned from its standard
// position plus the rotation.
int32_t CzvSound2_3DSurround::GetSurroundVolumeMatrix(float angle, float front, float center,
                                                      ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const {
    if (out == nullptr) {
        return ZVD_SOUND2_ERROE_3D_ANGLE_NULL;
    }
    static constexpr float kOffsets[6] = {-30.0f, 30.0f, 0.0f, 0.0f, -110.0f, 110.0f};
    for (int row = 0; row < 6; ++row) {
        CalcSurroundVolume(angle + kOffsets[row], front, center, out->ch[row].fVolume);
    }
    // The LFE input has no direction, so its panned row is discarded.
    for (float& gain : out->ch[LFE].fVolume) {
        gain = 0.0f;
    }
    return ZVD_SOUND2_OK;
}

// Chooses the panning by channel count: one channel is repeated in all rows, two go through the
// stereo form, and three or more all use the six-channel form.
int32_t CzvSound2_3DSurround::GetSurroundVolumeChNum(int32_t waveChNum, float angle, float stereoWide, float front,
                                                     float center, float lfeVol,
                                                     ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const {
    if (waveChNum <= 0 || out == nullptr) {
        return ZVD_SOUND2_NG;
    }
    if (waveChNum == 1) {
        CalcSurroundVolume(angle, front, center, out->ch[0].fVolume);
        for (int row = 1; row < 6; ++row) {
            out->ch[row] = out->ch[0];
        }
    } else if (waveChNum == 2) {
        GetSurroundVolumeStereo(angle, stereoWide, front, center, out);
    } else {
        GetSurroundVolumeMatrix(angle, front, center, out);
    }
    // Comes last because the panning clears this column; each input channel, the LFE row included,
    // then feeds the subwoofer with the same gain.
    for (int row = 0; row < 6; ++row) {
        out->ch[row].fVolume[LFE] = lfeVol;
    }
    return ZVD_SOUND2_OK;
}
