/*
 * Works out how a positioned voice should sound to a listener: level, speaker gains, filters,
 * reverb, priority and pitch. A configuration goes in through one of the setters and is kept per
 * set; each query then reads it together with the global values such as game range and frame time.
 * The three GetParameter variants meet in _getParameterBase, which turns the emitter into listener
 * space, takes level, distance and row from _getVolumeBase, hands angle and spread to the shared
 * surround panner and reads the remaining columns with _column. Queries are const and keep nothing
 * between calls, so a changed setting shows in the next query.
 */
#include "zvSound2/common/CzvSound2_3D.h"

#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2_3D.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace {

constexpr float kReverbHeld = 90.0f;  // the reverb column is held as dB + 90

// The default distance table of every set, in the file form.
constexpr ZVS_SOUND2_3D_CONFIG_PARAM_TABLE st_sInitParam3DTable[10] = {
    {0, 0, -90, 0, 1.0f, 1.0f, 1.0f},          {5, 0, -90, -6, 0.9f, 1.0f, 0.9f},
    {10, -3, -90, -12, 0.8f, 1.0f, 0.8f},      {20, -6, -70, -20, 0.7f, 1.0f, 0.7f},
    {50, -12, -50, -30, 0.6f, 1.0f, 0.6f},     {100, -20, -30, -50, 0.5f, 1.0f, 0.5f},
    {300, -30, -20, -90, 0.4f, 1.0f, 0.4f},    {500, -40, -12, -90, 0.3f, 1.0f, 0.3f},
    {700, -50, -10, -90, 0.2f, 1.0f, 0.2f},    {900, -70, 0, -90, 0.1f, 1.0f, 0.1f},
};

// Asked for on each use rather than cached, so the level that counts as silence is the one in
// force at the time of the call.
float ZeroLevel() { return zvSound2GetVolZeroDecibel(); }

// The factor is ln(10)/20, so this equals 10^(dB/20): -20 dB gives 0.1. Levels at or below the
// zero level become exactly 0, which later tests rely on to recognise silence.
float ToGain(float dB) { return dB <= ZeroLevel() ? 0.0f : std::exp(dB * 0.115129255f); }

// Lets one routine read or write a column picked by number. The pointer list must stay in the
// order of enColumn, and column must be one of its values because the index isn't checked.
float& Cell(ZVS_SOUND2_3D_CONFIG_PARAM_TABLE& row, int32_t column) {
    float* const cells[] = {&row.fDistance,      &row.fVolume,          &row.fReverb,  &row.fLfeVolume,
                            &row.fLowPassFilter, &row.fHighPassFilter, &row.fPriority};
    return *cells[column];
}

// The const_cast only serves to reuse Cell; the row is read and never written through it.
float CellOf(ZVS_SOUND2_3D_CONFIG_PARAM_TABLE const& row, int32_t column) {
    return Cell(const_cast<ZVS_SOUND2_3D_CONFIG_PARAM_TABLE&>(row), column);
}

bool HasNaN(zvVECTOR3 const& v) { return _zvSound2Vector3IsNaN(&v) != 0; }

bool IsZero(zvVECTOR3 const& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

zvVECTOR3 Sub(zvVECTOR3 const& a, zvVECTOR3 const& b) { return zvVECTOR3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float Dot(zvVECTOR3 const& a, zvVECTOR3 const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Length(zvVECTOR3 const& v) { return std::sqrt(Dot(v, v)); }

// Degrees per radian, 180/pi.
constexpr float kDegree = 57.29578f;

}  // namespace

// Fills every set with the same defaults, so a query on a set that was never configured still has
// a usable table. The scalar defaults mean 340 m/s, one game unit per metre and a 16 ms frame.
CzvSound2_3D::CzvSound2_3D()
    : m_fDoppler(1.0f), m_fDopplerLimit(2.0f), m_fSonicSpeed(340.0f), m_fGameRange(1.0f), m_fDynamicsRate(1.0f),
      m_fFrameTime(16.0f) {
    ZVS_SOUND2_3D_CONFIG_PARAM init{};
    std::copy(std::begin(st_sInitParam3DTable), std::end(st_sInitParam3DTable), init.table);
    init.fRadiusDistance = 4.0f;
    init.fInnerConeAngle = 30.0f;
    init.fOuterConeAngle = 120.0f;
    init.fGainVolume = -1.0f;
    init.fPanOffset = 0.0f;
    init.fDynamicsThreshold = -12.0f;
    // Goes through SetParameterTable because the default table is in file form and needs the
    // conversion to gains and shifted reverb.
    for (int32_t n = 0; n < PARAM_NUM; ++n) {
        SetParameterTable(n, &init);
    }
}

// Takes a set in file form, with volume and LFE in dB, and stores it in the held form. Data read
// back with GetConfigParam is already converted and belongs in SetConfigParam; passing it here
// would convert it twice.
int32_t CzvSound2_3D::SetParameterTable(int32_t tableNo, ZVS_SOUND2_3D_CONFIG_PARAM const* fileForm) {
    if (!_validSet(tableNo) || fileForm == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // The conversion works on a copy, so the caller's data stays in dB and can be loaded again
    // into another set.
    ZVS_SOUND2_3D_CONFIG_PARAM held = *fileForm;
    for (auto& row : held.table) {
        row.fVolume = ToGain(row.fVolume);
        row.fLfeVolume = ToGain(row.fLfeVolume);
        row.fReverb += kReverbHeld;
    }
    m_Param3D[tableNo] = held;
    return ZVD_SOUND2_OK;
}

// Stores the set exactly as given, so the caller must supply the held form: linear volume and LFE,
// reverb as dB + 90. It is the counterpart of GetConfigParam, and the two round-trip without
// change.
int32_t CzvSound2_3D::SetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM const* param) {
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    if (param == nullptr) {
        return ZVD_SOUND2_NG;
    }
    m_Param3D[n] = *param;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3D::GetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM* param) const {
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    if (param == nullptr) {
        return ZVD_SOUND2_NG;
    }
    *param = m_Param3D[n];
    return ZVD_SOUND2_OK;
}

// Replaces one column and leaves the rest of the set alone. Volume and LFE are taken as linear
// gains here, unlike in SetParameterTable. The values array must hold ten floats, and distances
// should rise from row to row, since the row search stops at the first one beyond the emitter.
int32_t CzvSound2_3D::SetTableColumn(int32_t n, enColumn column, float const* values) {
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    if (values == nullptr) {
        return column == COL_DISTANCE ? ZVD_SOUND2_ERROE_3D_DISTANCE_NULL
               : column == COL_VOLUME ? ZVD_SOUND2_ERROE_3D_VOLUME_NULL
                                      : ZVD_SOUND2_NG;
    }
    for (int32_t i = 0; i < TABLE_NUM; ++i) {
        Cell(m_Param3D[n].table[i], column) = column == COL_REVERB ? values[i] + kReverbHeld : values[i];
    }
    return ZVD_SOUND2_OK;
}

// Undoes the reverb shift, so what SetTableColumn was given comes back in the same units; volume
// and LFE come back as gains, not dB.
int32_t CzvSound2_3D::GetTableColumn(int32_t n, enColumn column, float* values) const {
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    if (values == nullptr) {
        return column == COL_DISTANCE ? ZVD_SOUND2_ERROE_3D_DISTANCE_NULL
               : column == COL_VOLUME ? ZVD_SOUND2_ERROE_3D_VOLUME_NULL
                                      : ZVD_SOUND2_NG;
    }
    for (int32_t i = 0; i < TABLE_NUM; ++i) {
        float const v = CellOf(m_Param3D[n].table[i], column);
        values[i] = column == COL_REVERB ? v - kReverbHeld : v;
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3D::SetValue(int32_t n, enValue which, float value) {
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    // Listed in the order of enValue, as is the array in GetValue; the two lists and the enum must
    // change together.
    float* const values[] = {&m_Param3D[n].fRadiusDistance, &m_Param3D[n].fInnerConeAngle,
                             &m_Param3D[n].fOuterConeAngle, &m_Param3D[n].fGainVolume,
                             &m_Param3D[n].fPanOffset,      &m_Param3D[n].fDynamicsThreshold};
    *values[which] = value;
    return ZVD_SOUND2_OK;
}

// An invalid set number yields 0, which can't be told from a stored 0.
float CzvSound2_3D::GetValue(int32_t n, enValue which) const {
    if (!_validSet(n)) {
        return 0.0f;
    }
    float const values[] = {m_Param3D[n].fRadiusDistance, m_Param3D[n].fInnerConeAngle, m_Param3D[n].fOuterConeAngle,
                            m_Param3D[n].fGainVolume,     m_Param3D[n].fPanOffset,      m_Param3D[n].fDynamicsThreshold};
    return values[which];
}

int32_t CzvSound2_3D::SetGameRange(float value) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // range is a divisor in both the distance and the pitch calculation.
    if (!(value > 0.0f)) {
        return ZVD_SOUND2_ERROE_3D_INVALID_GAME_RANGE;
    }
    m_fGameRange = value;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3D::SetSonicSpeed(float value) {
    if (!(value > 0.0f)) {
        return ZVD_SOUND2_ERROE_3D_INVALID_SONIC_SPEED;
    }
    m_fSonicSpeed = value;
    return ZVD_SOUND2_OK;
}

// The limit bounds the pitch on both sides: 2 allows 0.5 to 2, and 1 pins the pitch at 1. Values
// below 1 are refused because the lower bound 1/limit would then exceed the upper one.
int32_t CzvSound2_3D::SetDopplerLimit(float value) {
    if (!(value >= 1.0f && value <= 99.0f)) {
        return ZVD_SOUND2_ERROE_3D_INVALID_DOPPLER_LIMIT;
    }
    m_fDopplerLimit = value;
    return ZVD_SOUND2_OK;
}

// Scales the part of a level that lies above the set's threshold: 0 holds it at the threshold, 1
// leaves it as it is, and more than 1 exaggerates it.
int32_t CzvSound2_3D::SetDynamicsRate(float value) {
    if (!(value >= 0.0f && value <= 9.9f)) {
        return ZVD_SOUND2_ERROE_3D_INVALID_DYNAMICS_RATE;
    }
    m_fDynamicsRate = value;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3D::SetFrameTime(float ms) {
    if (!(ms > 0.0f)) {
        return ZVD_SOUND2_NG;
    }
    m_fFrameTime = ms;
    return ZVD_SOUND2_OK;
}

// Gives the attenuation in dB for an emitter turned away from the listener: none inside the inner
// angle, fGainVolume from the outer angle on, and a straight line between. With the defaults 30,
// 120 and -1 dB, an angle of 75 gives -1 * 45 / 90 = -0.5 dB.
float CzvSound2_3D::_coneDecibel(int32_t n, float coneAngle) const {
    ZVS_SOUND2_3D_CONFIG_PARAM const& p = m_Param3D[n];
    // Signs are dropped from both angles, so the pan offset widens the angle whichever way it
    // points.
    float const a = std::fabs(_zvSound2GetAngle180(coneAngle)) + std::fabs(_zvSound2GetAngle180(p.fPanOffset));
    if (a <= p.fInnerConeAngle) {
        return 0.0f;
    }
    if (a >= p.fOuterConeAngle) {
        return p.fGainVolume;
    }
    // Reached only when the angle lies strictly between inner and outer, so the divisor is above
    // zero even if a set has equal angles.
    return p.fGainVolume * (a - p.fInnerConeAngle) / (p.fOuterConeAngle - p.fInnerConeAngle);
}

// Interpolates a column between row - 1 and row at x metres, where row is the first one lying
// beyond x. In the default table, 15 m gives row 3, between 10 m and 20 m: priority is halfway
// from 0.8 to 0.7, so 0.75, and reverb is halfway from -90 to -70, so -80 dB.
float CzvSound2_3D::_column(int32_t n, enColumn column, float x, int32_t row) const {
    ZVS_SOUND2_3D_CONFIG_PARAM_TABLE const* const t = m_Param3D[n].table;
    float const shift = column == COL_REVERB ? kReverbHeld : 0.0f;
    // Outside the table the end rows hold their value; nothing is extrapolated.
    if (row <= 0) {
        return CellOf(t[0], column) - shift;
    }
    if (row >= TABLE_NUM) {
        return CellOf(t[TABLE_NUM - 1], column) - shift;
    }
    float const d0 = t[row - 1].fDistance;
    float const d1 = t[row].fDistance;
    float const c0 = CellOf(t[row - 1], column) - shift;
    float const c1 = CellOf(t[row], column) - shift;
    // Two rows at the same distance form a step: the farther row's value is taken and no division
    // by zero takes place.
    float const v = d1 > d0 ? c0 + (x - d0) * (c1 - c0) / (d1 - d0) : c1;
    return column == COL_VOLUME ? std::max(v, 0.0f) : v;
}

// Finds the level from cone, distance table and dynamics, and also reports the distance and row so
// that the other columns can be read without a second search. The only error is an invalid set; an
// inaudible emitter is reported as OK with gain 0.
int32_t CzvSound2_3D::_getVolumeBase(ZVS_SOUND2_3D_EMITTER const& emitter, ZVS_SOUND2_3D_LISTENER const& listener,
                                     int32_t n, SLevel* out) const {
    float const zero = ZeroLevel();
    *out = SLevel{0.0f, zero, 0.0f, TABLE_NUM};
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    float const cone = _coneDecibel(n, emitter.fConeAngle);
    if (zero >= cone) {
        return ZVD_SOUND2_OK;
    }
    zvVECTOR3 const rel = Sub(emitter.vPosition, listener.vPosition);
    // The search compares squared distances, so the square root is taken only for emitters that
    // turn out to be audible.
    float const d2 = Dot(rel, rel);
    int32_t row = TABLE_NUM;
    ZVS_SOUND2_3D_CONFIG_PARAM_TABLE const* const t = m_Param3D[n].table;
    for (int32_t i = 0; i < TABLE_NUM; ++i) {
        float const edge = m_fGameRange * t[i].fDistance;
        // The comparison is strict: an emitter exactly at a row's distance moves on to the next
        // row, where the interpolation still starts from the exact value of the row it stands on.
        if (edge * edge > d2) {
            row = i;
            break;
        }
    }
    out->nRow = row;
    float const vA = row <= 0 ? t[0].fVolume : row >= TABLE_NUM ? t[TABLE_NUM - 1].fVolume : t[row - 1].fVolume;
    float const vB = row <= 0 ? t[0].fVolume : row >= TABLE_NUM ? t[TABLE_NUM - 1].fVolume : t[row].fVolume;
    // With both neighbouring gains at zero any point between them is silent too, so the result
    // keeps its silent preset.
    if (vA <= 0.0f && vB <= 0.0f) {
        return ZVD_SOUND2_OK;
    }
    // Table distances are in metres while positions are in game units. With a range of 100 units
    // per metre, 1500 units become 15 m.
    float const x = std::sqrt(d2) / m_fGameRange;
    out->fDistance = x;
    float const v = _column(n, COL_VOLUME, x, row);
    float dB = (v > 0.0f ? 20.0f * std::log10(v) : zero) + cone;
    float const threshold = m_Param3D[n].fDynamicsThreshold;
    // Dynamics act after the cone, on the summed level. With a threshold of -12 and a rate of 0.5,
    // a level of 0 dB becomes -12 + 12 * 0.5 = -6 dB.
    if (dB > threshold) {
        dB = threshold + (dB - threshold) * m_fDynamicsRate;
    }
    out->fVol = std::max(0.0f, std::pow(10.0f, dB / 20.0f));
    out->fDecibel = std::max(dB, zero);
    return ZVD_SOUND2_OK;
}

// The output is written even when the set number is invalid; it is then 0 and the error code is
// returned. GetVolDecibel does likewise with the zero level.
int32_t CzvSound2_3D::GetVolume(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                int32_t n, float* volume) const {
    if (listener == nullptr || emitter == nullptr || volume == nullptr) {
        return ZVD_SOUND2_NG;
    }
    SLevel level{};
    int32_t const result = _getVolumeBase(*emitter, *listener, n, &level);
    *volume = level.fVol;
    return result;
}

int32_t CzvSound2_3D::GetVolDecibel(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                    int32_t n, float* dB) const {
    if (listener == nullptr || emitter == nullptr || dB == nullptr) {
        return ZVD_SOUND2_NG;
    }
    SLevel level{};
    int32_t const result = _getVolumeBase(*emitter, *listener, n, &level);
    *dB = level.fDecibel;
    return result;
}

// The number passed on selects the panner's mode by channel count of the wave: 1 here, 2 for
// stereo and 6 for the matrix. Mono and matrix have no use for a stereo width and pass 0.
int32_t CzvSound2_3D::GetParameter(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                   int32_t n, float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) const {
    return _getParameterBase(listener, emitter, n, 0.0f, spDist, centerSp, 1, out);
}

int32_t CzvSound2_3D::GetParameterStereo(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                         int32_t n, float stereoWide, float spDist, float centerSp,
                                         ZVS_SOUND2_3D_RETPARAM* out) const {
    return _getParameterBase(listener, emitter, n, stereoWide, spDist, centerSp, 2, out);
}

int32_t CzvSound2_3D::GetParameterMatrix(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                         int32_t n, float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) const {
    return _getParameterBase(listener, emitter, n, 0.0f, spDist, centerSp, 6, out);
}

// Does the work for all three variants. Inputs are checked before anything is written to out. The
// distance gain goes to fDistVol and is not multiplied into the matrix, whose panned gains
// describe direction and spread only, so the user of the result has to apply both.
int32_t CzvSound2_3D::_getParameterBase(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter,
                                        int32_t n, float stereoWide, float spDist, float centerSp, int32_t chNum,
                                        ZVS_SOUND2_3D_RETPARAM* out) const {
    if (listener == nullptr || emitter == nullptr || out == nullptr) {
        return ZVD_SOUND2_NG;
    }
    ZVS_SOUND2_3D_LISTENER const& lis = *listener;
    // Head and up are directions that span the listener's view; a zero head, a zero up or two
    // identical vectors leave it undefined.
    if (IsZero(lis.vHead)) {
        return ZVD_SOUND2_ERROE_3D_LISTENER_HEAD_ZERO;
    }
    if (IsZero(lis.vUp) || (lis.vUp.x == lis.vHead.x && lis.vUp.y == lis.vHead.y && lis.vUp.z == lis.vHead.z)) {
        return ZVD_SOUND2_NG;
    }
    if (HasNaN(lis.vPosition) || HasNaN(lis.vVector) || HasNaN(lis.vHead) || HasNaN(lis.vUp) ||
        HasNaN(emitter->vPosition) || HasNaN(emitter->vVector)) {
        return ZVD_SOUND2_NG;
    }
    if (!_validSet(n)) {
        return ZVD_SOUND2_ERROE_3D_PARAMNO_INVALID;
    }
    // The look-at helper wants a point, so the head direction is added to the position.
    zvVECTOR3 const target{lis.vPosition.x + lis.vHead.x, lis.vPosition.y + lis.vHead.y, lis.vPosition.z + lis.vHead.z};
    zvMATRIX const view = _zvSound2ViewLookAt(&lis.vPosition, &target, &lis.vUp);
    zvVECTOR4 local{};
    _zvSound2Vector3Transform(&local, &emitter->vPosition, &view);
    // Infinite inputs get past the earlier NaN checks and may turn into NaN in the transform, so
    // the result is tested as well.
    if (_zvSound2Vector4IsNaN(&local)) {
        return ZVD_SOUND2_NG;
    }
    SLevel level{};
    // The return value can be ignored because the set number, its only cause of failure, has been
    // checked above.
    _getVolumeBase(*emitter, lis, n, &level);
    out->fDistVol = level.fVol;
    out->fDistDecibel = level.fDecibel;
    // A silent voice gets a complete neutral result, with zero gains, reverb at -90 dB and pitch
    // 1, and skips the panner. This counts as success.
    if (level.fVol <= 0.0f) {
        for (auto& row : out->sMatrix.ch) {
            std::fill(std::begin(row.fVolume), std::end(row.fVolume), 0.0f);
        }
        out->fLowPassFilter = out->fHighPassFilter = out->fPriority = out->fPan = 0.0f;
        out->fReverb = -90.0f;
        out->fPitch = 1.0f;
        return ZVD_SOUND2_OK;
    }
    float const x = local.x;
    float const z = local.z;
    // Degrees from straight ahead, positive towards +x; ahead is negative z in listener space. The
    // arctangent covers only half a circle, so points behind are shifted by 180: x = 1, z = -1
    // gives 45, and x = 1, z = 1 gives 180 - 45 = 135. An emitter at the listener's own position
    // counts as ahead.
    float azimuth = 0.0f;
    if (z < 0.0f) {
        azimuth = -std::atan(x / z) * kDegree;
    } else if (z > 0.0f) {
        azimuth = (x > 0.0f ? 180.0f : -180.0f) - std::atan(x / z) * kDegree;
    } else {
        azimuth = x > 0.0f ? 90.0f : x < 0.0f ? -90.0f : 0.0f;
    }
    if (std::isnan(azimuth)) {
        return ZVD_SOUND2_NG;
    }
    // The radius decides where the spread comes from. A positive one makes it grow with distance,
    // so 2 m at radius 4 gives 0.5; a negative one makes it fall, so 1 m at -4 gives 0.75; zero
    // leaves the caller's spDist in charge. Towards 1 the sound is focused on its direction,
    // towards 0 it surrounds the listener.
    float const radius = m_Param3D[n].fRadiusDistance;
    float spread = spDist;
    if (radius > 0.0f) {
        spread = level.fDistance / radius;
    } else if (radius < 0.0f) {
        spread = level.fDistance < -radius ? 1.0f - level.fDistance / -radius : 0.0f;
    }
    spread = std::min(1.0f, std::max(-1.0f, spread));
    CzvSound2_3DSurround const& panner = _zvSound2_3DGetSurround();
    if (chNum == 1) {
        panner.GetSurroundVolume(azimuth, spread, centerSp, &out->sMatrix.ch[0]);
        // A mono wave uses one row, repeated so that each of the six rows holds the same gains.
        for (int32_t row = 1; row < 6; ++row) {
            out->sMatrix.ch[row] = out->sMatrix.ch[0];
        }
    } else if (chNum == 2) {
        panner.GetSurroundVolumeStereo(azimuth, stereoWide, spread, centerSp, &out->sMatrix);
    } else {
        panner.GetSurroundVolumeMatrix(azimuth, spread, centerSp, &out->sMatrix);
    }
    out->fPan = azimuth;
    float const lfe = _column(n, COL_LFE, level.fDistance, level.nRow);
    // Must follow the panner calls, which write all output columns. The LFE gain depends on
    // distance alone and is the same in each row.
    for (auto& row : out->sMatrix.ch) {
        row.fVolume[3] = lfe;
    }
    out->fReverb = _column(n, COL_REVERB, level.fDistance, level.nRow);
    out->fLowPassFilter = _column(n, COL_LOWPASS, level.fDistance, level.nRow);
    out->fHighPassFilter = _column(n, COL_HIGHPASS, level.fDistance, level.nRow);
    out->fPriority = _column(n, COL_PRIORITY, level.fDistance, level.nRow);
    zvVECTOR3 const rv = Sub(emitter->vVector, lis.vVector);
    zvVECTOR3 const rp = Sub(emitter->vPosition, lis.vPosition);
    float const lv = Length(rv);
    float const lp = Length(rp);
    float pitch = 1.0f;
    if (lv > 0.0f && lp > 0.0f) {
        // Cosine between relative movement and the line to the emitter: 1 when receding, -1 when
        // approaching. Rounding can carry it slightly past these ends, hence the clamp.
        float const c = std::min(1.0f, std::max(-1.0f, Dot(rv, rp) / (lv * lp)));
        // The divisor is how many game units sound travels in one frame, so the velocities are
        // read as game units per frame. With the defaults it is 340 * 0.016 = 5.44; an emitter
        // receding at 0.544 per frame gets 0.9, an approaching one 1.1.
        pitch = 1.0f - (lv * m_fDoppler * c) / (m_fSonicSpeed * m_fGameRange * m_fFrameTime * 0.001f);
    }
    out->fPitch = std::min(m_fDopplerLimit, std::max(1.0f / m_fDopplerLimit, pitch));
    return ZVD_SOUND2_OK;
}

// Angle in degrees between the cone's axis and the direction to the listener: 0 when it points at
// the listener, 180 when it points away. If either vector has no length there is no angle, and 0
// is given.
int32_t CzvSound2_3D::GetConeAngle(zvVECTOR3 const* listenerPos, zvVECTOR3 const* emitterPos,
                                   zvVECTOR3 const* coneDir, float* angle) const {
    if (listenerPos == nullptr || emitterPos == nullptr || coneDir == nullptr || angle == nullptr ||
        HasNaN(*listenerPos) || HasNaN(*emitterPos) || HasNaN(*coneDir)) {
        return ZVD_SOUND2_NG;
    }
    zvVECTOR3 const toListener = Sub(*listenerPos, *emitterPos);
    float const a = Length(toListener);
    float const b = Length(*coneDir);
    if (a == 0.0f || b == 0.0f) {
        *angle = 0.0f;
        return ZVD_SOUND2_OK;
    }
    // Without the clamp a rounded value just above 1 would make acos return NaN.
    float const c = std::min(1.0f, std::max(-1.0f, Dot(toListener, *coneDir) / (a * b)));
    *angle = std::acos(c) * kDegree;
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2_3D::LineGetPosition(ZVS_SOUND2_3D_LISTENER const* listener, zvVECTOR3 const* p0,
                                      zvVECTOR3 const* p1, zvVECTOR3* out) const {
    if (p0 == nullptr || p1 == nullptr) {
        return ZVD_SOUND2_ERROR_3D_POSITION_NULL;
    }
    if (listener == nullptr) {
        return ZVD_SOUND2_ERROR_3D_LISTENER_NULL;
    }
    if (out == nullptr) {
        return ZVD_SOUND2_NG;
    }
    zvVECTOR3 const v = Sub(*p1, *p0);
    zvVECTOR3 const w = Sub(listener->vPosition, *p0);
    float const l2 = Dot(v, v);
    // A segment without length has no direction to project on; its single point is the answer.
    if (!(l2 > 0.0f)) {
        *out = *p0;
        return ZVD_SOUND2_OK;
    }
    float const t = Dot(v, w) / l2;
    *out = t < 0.0f ? *p0 : t > 1.0f ? *p1 : zvVECTOR3{p0->x + t * v.x, p0->y + t * v.y, p0->z + t * v.z};
    return ZVD_SOUND2_OK;
}

// Distance from the listener to the nearest point of the segment, in game units and not scaled by
// the game range. The example of LineGetPosition gives 3. On an error length is left untouched.
int32_t CzvSound2_3D::LineGetLength(ZVS_SOUND2_3D_LISTENER const* listener, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
                                    float* length) const {
    if (length == nullptr) {
        return ZVD_SOUND2_ERROE_3D_LENGTH_NULL;
    }
    zvVECTOR3 point{};
    int32_t const result = LineGetPosition(listener, p0, p1, &point);
    if (result != ZVD_SOUND2_OK) {
        return result;
    }
    *length = Length(Sub(point, listener->vPosition));
    return ZVD_SOUND2_OK;
}
