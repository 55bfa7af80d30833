#pragma once

#include "Zevi/vxCBandSetting.h"
#include "Zevi/vxCBrake.h"
#include "Zevi/vxCCamEff.h"
#include "Zevi/vxCHandling.h"
#include "Zevi/vxCSus.h"
#include "Zevi/vxCTable.h"
#include "Zevi/vxCTire.h"
#include "Zevi/vxCTrans.h"
#include "Zevi/vxSBodyData.h"
#include "Zevi/vxSHitBoxData.h"
#include "Zevi/vxSTireDimension.h"

#include <cstdint>

// The compiled-in tables from which every car's setting set is built.
namespace vx {

// The common start of every setting set.
struct SEnvData {
    int32_t nFrameRate;
    float fdT;              // s
    float fGravity;         // mm/s^2
    float fSlopeHoldSpeed;  // mm/s: the planar speed from which slope gravity acts in full
};

struct SPowerData {
    float fValue[4];
};

struct STuneData {
    static constexpr int COUNT = 5;
    float fValue[COUNT];
};

// One lagged body angle.
struct SSwayData {
    float fGain;            // per mm/s^2 of acceleration
    float fLimit;           // radians
    STableData const* pTable;
    float fSpring;
    float fFactor;
    float fScale;           // damping scale
};

extern SEnvData const DefaultEnv;
extern SPowerData const normalPower;
extern SPowerData const rivalPower;
extern SEngineData const EngineData;
extern SGearData const GearBox_Ary[3];
extern SWheelData const normalWheel;
extern float const normalDrag[3];
extern float const normalAero[3];
extern SBrakeData const Brake_Ary[3];
extern int8_t const nPhaseBrake[25];
extern SBodyData const normalBody;
extern SSusData const normalSus;
extern SSusData const hardSus;
extern SSusData const heavySus;
extern SSusData const* const SusPtAry[3];
extern STireData const TireAry;
extern STableData const normalBodyAttTable;
extern SSwayData const BodySwayAry[3];
extern SSwayData const SwayData;
extern SSwayData const normalBodySway;
extern float const AntiStallData[6];
extern float const MuRateData[4];
extern float const RoadAidData[2];
extern float const SteerResponce_Ary[3];
extern SYawLimit const YawLimit_Metro;
extern STableData const testCounterPowerTable;
extern SCounterDriftData const testCounterDrift;
extern SCounterPowerData const testCounterPower;
extern SCounterBrakingData const testCounterBraking;
extern SMomentData const testMoment;
extern SSteerData const testSteer;
extern STuneData const noviceTune_Ary;
extern STuneData const fullTune_Ary;
extern CCamSway::SData const CamSwayData;

// A car's feature row: signed bytes F0..F13, then the camera distance, height and look offsets (mm).
struct SCarFeature {
    int8_t nF[14];
    float fCamDistance;
    float fCamHeight;
    float fCamLook;
};

constexpr int CAR_ROW_COUNT = 13;
extern SCarFeature const CarFeatureAry[CAR_ROW_COUNT];

// The body fields that follow from a car's wheel geometry.
void SetBodyDimension(SBodyData& body, STireDimension const& dimension);

}  // namespace vx
