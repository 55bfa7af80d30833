#pragma once

#include "Wraps/vxCFloatEdit.h"
#include "Zevi/Area/vxAreaRecords.h"
#include "Zevi/vxCSettingCommon.h"
#include "game/car_interface/carConfigCarType.h"

#include <cstdint>

namespace vx {

// The player car's parameters, in the order the car reads them.
struct SSettingSet {
    SEnvData env;
    SPowerData power;
    SHitBoxData hitBox;
    int32_t nCarId;
    bool bAutomatic;
    int8_t nSoundKind;      // sound and lamp kind
    bool bSoundFlag1;
    bool bSoundFlag2;
    int32_t nTurbo;         // turbo value
    int32_t nSecondTune;    // second tune value
    int32_t nTopStep;       // top tune step
    int32_t nSecondStep;    // second tune step
    float fCamDistance;     // mm, offset
    float fCamHeight;       // mm, offset
    float fCamLook;         // mm, offset
    float fYawGain;
    float fLoadBlend;
    float fSlopeFactor;
    float fAntiStallFull;   // weight at full accelerator
    float fAntiStallIdle;   // weight at released accelerator
    SEngineData engine;
    SGearData gear;
    SWheelData wheel;
    float fDrag[3];         // resistance r0 + r1 v + r2 v^2
    float fAero[3];         // lift
    SBrakeData brake;
    SBodyData body;
    SSusData sus;
    STireData tire;
    SSwayData sway;
    float fAntiStall[6];
    float fMuRate[4];
    float fRoadAid[2];
    float fSteerResponse[3];  // base, x (1 - accelerator), x brake
    SYawLimit yawLimit;
    SCounterDriftData counterDrift;
    SCounterPowerData counterPower;
    SCounterBrakingData counterBraking;
    SMomentData moment;
    SSteerData steer;
    SBandData band;
    STuneData tune;
    CCamSway::SData camSway;
};

// Builds the player car's setting set from the compiled-in tables.
class CSetting {
public:
    static constexpr int STEP_COUNT = 25;
    static constexpr int MAX_STEP = 24;

    static float fLevAryTop_Ary[STEP_COUNT];
    static float fLevAryAcc_Ary[STEP_COUNT];
    static float fLevAryMu_Ary[STEP_COUNT];
    static float fRateFeatureAcc;
    static float fRateFeatureTop;
    static float fRateFeatureMu;
    static float fRateFeatureBrake;

    int32_t nCarId = 0;
    int32_t nTop = 0;      // K
    int32_t nAcc = 0;      // A
    int32_t nTopAcc = 0;   // K - A
    float fTopRate = 0.0f; // top steps / 24
    float fAccRate = 0.0f; // second steps / 24
    float fDif = 0.0f;     // D = clamp((K - A) x 0.1, -1, 1)
    bool bPin = false;
    bool bDimension = false;  // kept, not used
    SSettingSet set{};
    CFloatEdit edit;

    // Builds the level tables and resets the feature rates.
    static void Init();
    static float GetHeightOfs(int index);

    // nullptr (nothing built) for a car id outside 0..12 or an invalid tire dimension.
    SSettingSet* GetSettingPt(EStage stage, enGameCarId car, bool pin, int topSteps, int secondSteps,
                              enGameTransmission transmission, STireDimension const& dimension, bool dimensionFlag);
    void CopyDefault();
    void SetTune();
    void AddFeature();

    void InitEdit();
    void DriveEdit();
    void EndEdit() {}
};

}  // namespace vx
