#pragma once

#include <cstdint>

struct ZVS_SOUND2_3D_SPEAKER_POSITION {
    float fAngle;
};
struct ZVS_SOUND2_3D_SPEAKER_ZONE {
    float fAngleSize;
    float fCenterAngle;
};
struct ZVS_SOUND2_3D_SURROUND {
    ZVS_SOUND2_3D_SPEAKER_POSITION speaker[6];
    ZVS_SOUND2_3D_SPEAKER_ZONE zone[6];
};
// One row of six speaker gains (L, R, C, LFE, Ls, Rs).
struct ZVS_SOUND2_SURROUND_PARAM {
    float fVolume[6];
};
// One row per channel of the sound.
struct ZVS_SOUND2_SURROUND_MATRIX_PARAM {
    ZVS_SOUND2_SURROUND_PARAM ch[6];
};

// 5.1 panning: a direction (degrees, 0 ahead, clockwise seen from above) with a spread `front`
// and a centre share `center` becomes six speaker gains, for the speaker layout of the output
// mode in use. Setters run on the game thread at start-up and on mode changes; the calculation
// only reads and is also called from the stream threads.
class CzvSound2_3DSurround {
public:
    static constexpr int32_t kModeNum = 10;

    CzvSound2_3DSurround();

    int32_t SetSpeakerAngle(float fL, float fR, float fC, float fLs, float fRs);
    int32_t GetSpeakerAngle(float* angles) const;
    int32_t SetSpeakerAngleMode(int32_t nMode, float fL, float fR, float fC, float fLs, float fRs);
    int32_t SetSpeakerChAngleMode(int32_t nMode, int32_t nSpeakerCh, float fAngle);
    int32_t GetSpeakerAngleMode(int32_t nMode, float* angles) const;
    int32_t GetSpeakerChAngleMode(int32_t nMode, int32_t nSpeakerCh, float* angle) const;
    int32_t SetDefaultSpeakerAngle(int32_t nMode, int32_t nL, int32_t nR, int32_t nC, int32_t nLs, int32_t nRs);
    int32_t GetDefaultSpeakerAngle(int32_t nMode, int32_t* angles) const;
    int32_t ResetSpeakerAngleMode(int32_t nMode);
    int32_t UpdateSpeakerAngle(int32_t nMode);
    int32_t CalcSurroundVolume(float angle, float front, float center, float* v) const;
    ZVS_SOUND2_3D_SURROUND const& GetSurround() const { return m_Surround; }

    // The matrix builders of the 3-D interface.
    int32_t GetSurroundVolume(float angle, float front, float center, ZVS_SOUND2_SURROUND_PARAM* out) const;
    int32_t GetSurroundVolumeStereo(float angle, float stereoWide, float front, float center,
                                    ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const;
    int32_t GetSurroundVolumeMatrix(float angle, float front, float center, ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const;
    int32_t GetSurroundVolumeChNum(int32_t waveChNum, float angle, float stereoWide, float front, float center,
                                   float lfeVol, ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) const;

private:
    struct SSpeakerParam {
        float fAngle[6];
    };
    void _updateZones();
    void _pairing(int32_t nMode);
    int32_t _zoneOf(float a) const;
    float _zoneRate(int32_t zone, int32_t speaker, float a) const;

    ZVS_SOUND2_3D_SURROUND m_Surround;
    SSpeakerParam m_sSpeakerParam[kModeNum];
    int32_t m_nMasterAngle[kModeNum][6];
    int32_t m_nMode;
};
