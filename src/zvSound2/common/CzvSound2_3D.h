/*
 * Declares the calculator that owns the 3-D parameter sets and answers queries about one listener
 * and one emitter at a time. Setters change the stored sets or the values common to all of them;
 * the const queries combine both and write their results through pointers. Queries and setters
 * that can fail return a result code, so callers should check it before using an output.
 */
#pragma once

#include "zvSound2/common/CzvSound2Config3D.h"
#include "zvSound2/common/zvSound2Math.h"
#include "zvSound2/common/zvSound2_3DResult.h"

#include <cstdint>

// The 3-D calculator: distance tables, cones, dynamics, spread and Doppler of positioned voices.
// Tables are held with volume and LFE as linear gains and the reverb as dB + 90.
class CzvSound2_3D {
public:
    // Valid set numbers run from 0 to 31; _validSet guards every public access by number.
    static constexpr int32_t PARAM_NUM = 32;
    static constexpr int32_t TABLE_NUM = 10;

    // The values index the list in Cell, so their order is tied to it.
    enum enColumn : int32_t { COL_DISTANCE, COL_VOLUME, COL_REVERB, COL_LFE, COL_LOWPASS, COL_HIGHPASS, COL_PRIORITY };
    // The values index the arrays in SetValue and GetValue and must keep the same order.
    enum enValue : int32_t { VAL_RADIUS, VAL_CONE_INNER, VAL_CONE_OUTER, VAL_CONE_GAIN, VAL_PAN_OFFSET, VAL_DYN_THRESHOLD };

    CzvSound2_3D();

    // The one entry that takes dB for volume and LFE; the other setters expect gains.
    int32_t SetParameterTable(int32_t tableNo, ZVS_SOUND2_3D_CONFIG_PARAM const* fileForm);
    int32_t SetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM const* param);
    int32_t GetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM* param) const;
    // One column of the ten rows; the reverb column is given and taken in dB.
    int32_t SetTableColumn(int32_t n, enColumn column, float const* values);
    int32_t GetTableColumn(int32_t n, enColumn column, float* values) const;
    int32_t SetValue(int32_t n, enValue which, float value);
    float GetValue(int32_t n, enValue which) const;

    int32_t SetGameRange(float value);
    int32_t SetSonicSpeed(float value);
    int32_t SetDopplerLimit(float value);
    int32_t SetDynamicsRate(float value);
    // Frame length matters only to the Doppler pitch, where velocities count per frame.
    int32_t SetFrameTime(float ms);
    float GetGameRange() const { return m_fGameRange; }
    float GetSonicSpeed() const { return m_fSonicSpeed; }
    float GetDopplerLimit() const { return m_fDopplerLimit; }
    float GetDynamicsRate() const { return m_fDynamicsRate; }
    float GetFrameTime() const { return m_fFrameTime; }

    // spDist counts only for sets whose radius is 0; otherwise the spread follows from the
    // distance. centerSp is the share moved to the centre speaker.
    int32_t GetParameter(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                         float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) const;
    int32_t GetParameterStereo(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                               float stereoWide, float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) const;
    int32_t GetParameterMatrix(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                               float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) const;
    int32_t GetVolume(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                      float* volume) const;
    int32_t GetVolDecibel(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                          float* dB) const;
    // Angles come out in degrees, the unit of the cone limits in a set.
    int32_t GetConeAngle(zvVECTOR3 const* listenerPos, zvVECTOR3 const* emitterPos, zvVECTOR3 const* coneDir,
                         float* angle) const;
    int32_t LineGetPosition(ZVS_SOUND2_3D_LISTENER const* listener, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
                            zvVECTOR3* out) const;
    int32_t LineGetLength(ZVS_SOUND2_3D_LISTENER const* listener, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
                          float* length) const;

private:
    // Result of the level step, shared by the volume queries and the full calculation.
    struct SLevel {
        float fVol;
        float fDecibel;
        float fDistance;  // m
        // First table row beyond the emitter: 0 means nearer than the table's start, TABLE_NUM
        // beyond its end.
        int32_t nRow;
    };
    int32_t _getVolumeBase(ZVS_SOUND2_3D_EMITTER const& emitter, ZVS_SOUND2_3D_LISTENER const& listener, int32_t n,
                           SLevel* out) const;
    int32_t _getParameterBase(ZVS_SOUND2_3D_LISTENER const* listener, ZVS_SOUND2_3D_EMITTER const* emitter, int32_t n,
                              float stereoWide, float spDist, float centerSp, int32_t chNum,
                              ZVS_SOUND2_3D_RETPARAM* out) const;
    // x is in metres and row must be the nRow found for that same distance.
    float _column(int32_t n, enColumn column, float x, int32_t row) const;
    float _coneDecibel(int32_t n, float coneAngle) const;
    static bool _validSet(int32_t n) { return n >= 0 && n < PARAM_NUM; }

    // Strength of the Doppler shift; the constructor sets it to 1, which applies the shift in
    // full.
    float m_fDoppler;
    float m_fDopplerLimit;
    float m_fSonicSpeed;    // m/s
    float m_fGameRange;     // game units per metre
    // Applied above each set's own threshold, so one rate serves all sets.
    float m_fDynamicsRate;
    float m_fFrameTime;     // ms
    // Kept in held form; code that writes here directly must convert dB values first.
    ZVS_SOUND2_3D_CONFIG_PARAM m_Param3D[PARAM_NUM];
};
