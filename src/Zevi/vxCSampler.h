#pragma once

#include "Zevi/Area/vxStage.h"
#include "Zevi/vxSSampleInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace geo {
class CVector2;
}

namespace vx {

// One index range of a trail that a shaping pass reworks; mid = (start + end) / 2.
struct SSmoothZone {
    int nStart;
    int nMid;
    int nEnd;
};

// One trail in memory. During a race it records the player's run (one sample every third step,
// the run time weighted by the car's time rate, the list of areas passed) and writes it as a
// trail file; for playback it loads a trail file, reshapes it and answers lookups by trail time
// (seconds from the first step of the count-down). Lives on the race thread only.
class CSampler {
public:
    static constexpr float NEVER = 3.4028235e38f;  // run time of a run that never passed the goal

    std::string pFileName;
    uint32_t nVersion = 0;                          // of the last file read or written
    std::vector<SSampleInfo091028> pSampleAry;      // nSampleMax entries, the first nSampleNum used
    int32_t nSampleMax = 0;
    int32_t nSampleNum = 0;
    // nAreaNum areas the run entered, in order, followed by a null entry (empty when none).
    std::vector<SAreaData const*> pAreaPtAry;
    int32_t nAreaNum = 0;
    EStage eStage = EStage_NONE;
    uint32_t nBranchSeed = 0;
    float fRunTime = 0.0f;                          // s
    int32_t nSampleFrame = 3;                       // race steps per sample
    float fFps = 55.0f;                             // frame rate of the recording race
    float fSampleSec = 3.0f / 55.0f;                // s between samples
    int32_t nFrameCnt = 0;                          // race steps seen while recording
    bool bSampling = false;
    float fGoalOdo = 0.0f;                          // mm
    bool bGoalPassed = false;
    float fStartOfs = 4.0f;                         // s of count-down before the recording's start
    SSampleInfo091028 PendingInfo;                  // hit values since the last stored sample

    CSampler();

    // Recording.
    void SamplingConfig(float maxSec, float fps, int framesPerSample, float startOffset);
    void SamplingStart(EStage stage, float goalOdo, int branchSeed);
    bool Sampling(SSampleInfo091028 const& s);
    void SamplingFinish();
    void SetAreaPtAry();

    // Trail file.
    void SetFileName(char const* path);
    bool Save();
    bool Save091203();
    bool Load();
    // Why the last Save or Load failed (empty after success).
    std::string const& LastError() const { return m_lastError; }

    // Lookups by trail time t (s). They need at least two samples.
    SSampleInfo091028 GetSample(float t) const;
    float GetdOdo(float t) const;
    float GetdPX(float t) const;
    void CurRateFromSec(int* index, float* fraction, float t) const;
    float SecFromCurRate(int index, float fraction) const;
    float GetLapTime() const;
    float GetMaxSpeed() const;
    float GetLastOdo() const;
    bool StageIsValid(EStage stage) const;
    // The listed area with this id and the course odometer (mm) at which it starts along the
    // trail's own area list; the first listed area (start 0) when the id is not listed, null when
    // the list is empty.
    SAreaData const* FindArea(int32_t areaId, float* start) const;
    void Copy(CSampler const& other);
    void PrintSample() const;
    void PrintArea() const;

    // Shaping for playback.
    void OffsetGrid(float gridOdo, float gridLat);
    void SmoothCarHit(bool withOtherHits);
    void SmoothZoneCoordinate(int start, int mid, int end);
    void CorrectZonePhi(std::vector<geo::CVector2> const& positions,
                        std::vector<geo::CAngle> const& headings, int start, int end);
    float SecFromOdo_Dual(SSampleInfo091028 const* other, float blend, float odo, float t) const;
    void SmoothCoordinate();
    void OffsetHeight(float lift);
    float GetPathLength(int from, int to) const;
    int16_t Sub_GetPseudoSlipAng(std::vector<geo::CVector2> const& positions,
                                 std::vector<geo::CAngle> const& headings, int i, int start,
                                 int end) const;
    int16_t Sub_GetPseudoPhi(std::vector<geo::CVector2> const& positions,
                             std::vector<geo::CAngle> const& headings, int i, int start,
                             int end) const;
    float Sub_GetPseudoPhiRate(int i, int start, int end) const;
    // The zones of the collision smoothing: from one wall impact to the next that follows more
    // than 0.667 s without one, and those cut again at strong hits with anything but a race car.
    std::vector<SSmoothZone> GetWallZones() const;
    std::vector<SSmoothZone> GetOtherHitZones(std::vector<SSmoothZone> const& wallZones) const;

private:
    void Empty();
    bool SaveTo(char const* step);
    // The cluster round of the collision smoothing over one zone.
    void SmoothCluster(std::vector<geo::CVector2> const& positions,
                       std::vector<geo::CAngle> const& headings, SSmoothZone const& zone,
                       bool raceCars);

    std::string m_lastError;
};

}  // namespace vx
