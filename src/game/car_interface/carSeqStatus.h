#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

// The race engine's results as the rest of the game sees them: the status records of Init, Exec
// and End, and the per-frame output records. Positions are in display units (the engine's mm x
// 0.01), angles in radians. Flags are single bytes (0 or 1). Records start cleared (a few fields
// at their stated neutral value).

// Race camera views.
enum EPlayView : int32_t {
    EPlayView_Fixed = 0,  // fixed external view
    EPlayView_InCar = 1,  // the own body is hidden
    EPlayView_Chase = 2,  // behind the car
};

constexpr int TARGET_SLOTS = 7;   // configuration target slots 0..6
constexpr int VEHICLE_IDS = 11;   // 0..3 the cabinets' cars, 4..10 the target slots

struct SSeqInitStatus {
    uint8_t bError = 0;
    uint8_t bWarning = 0;
    uint8_t bFrameRate = 0;       // frame rate out of range (clamped)
    uint8_t bDoubleInit = 0;
    uint8_t bLoadFailed[TARGET_SLOTS] = {};
    uint8_t bCourseMismatch[TARGET_SLOTS] = {};
    uint8_t bIsCpu[TARGET_SLOTS] = {};
    uint8_t bConfig = 0;          // the configuration was refused (beyond the race's limits)

    void SetDefault();
    // Error: frame rate, double initialise, refused configuration, any load failure or course
    // mismatch; warning: any CPU rival.
    SSeqInitStatus CheckAll();
    void Print() const;
};

struct SSeqExecStatus {
    uint8_t bError = 0;
    uint8_t bWarning = 0;
    uint8_t bNotExecuted = 0;
    uint8_t bLinkWaiting = 0;

    void SetDefault();
    SSeqExecStatus CheckAll();
    void Print() const;
};

struct SSeqEndStatus {
    uint8_t bError = 0;
    uint8_t bWarning = 0;
    uint8_t bNotEnded = 0;
    uint8_t bTargetSave = 0;      // the player's trail could not be saved

    void SetDefault();
    SSeqEndStatus CheckAll();
    void Print() const;
};

struct SPlayState {
    int32_t eState = 0;           // race state 0..10
    uint8_t bFlag0 = 1;
    uint8_t bFlag1 = 1;
    uint8_t nPad[2] = {};
};

struct SPlayResult {
    int32_t nRank = 0;            // 0-based place among the 8 grid slots
    float fGoalTime = 0.0f;       // s; 0 without a goal time
    float fDistance = 0.0f;       // m run from the start, never negative
    uint8_t bFinished = 0;
    uint8_t nPad[3] = {};
    int32_t nPlayerSkill = 1;     // 1..8
    float fLapTime = 0.0f;        // s; the largest finite float when there is none
};

// Steering force feedback of one step.
struct SReactiveParam {
    float fCenter = 0.0f;         // -1..1 (the wheel driver multiplies by 511)
    float fSpring = 0.0f;         // 0..1 (x 127)
    float fViscosity = 0.0f;      // 0..1 (x 127)
    float fReflect = 0.0f;        // -1..1 (x 127)
};

struct S2DInfoPlay {
    float fCountDown = 0.0f;      // s
    float fRestTime = 0.0f;       // s
    float fRaceTime = 0.0f;       // s
    float fGoalDistance = 0.0f;   // m
    int32_t nOwnPcb = 0;
    uint8_t bValid[VEHICLE_IDS] = {};
    uint8_t nPad0 = 0;
    float fDistance[VEHICLE_IDS] = {};  // m to the goal
    float fRetireTime = 0.0f;     // s
    uint8_t bReverse = 0;
    uint8_t nPad1[3] = {};
};

struct S2DInfoMeter {
    uint8_t bValid = 0;
    uint8_t nPad0[3] = {};
    int32_t eView = EPlayView_Fixed;
    float fKmh = 0.0f;
    float fMph = 0.0f;
    float fRev = 0.04f;           // 0.04..1
    float fTurbo = 0.0f;
    int32_t nGear = 0;
    uint8_t bRevLamp = 0;
    uint8_t bNitroOn = 0;
    uint8_t bNitroReady = 0;
    uint8_t nPad1 = 0;
    int32_t nNitroLeft = 0;
};

struct S2DInfoSign {
    int32_t eView = EPlayView_Fixed;
    int32_t nSign = 0;            // road-sign id at the player's position
};

struct S2DInfoRival {
    int32_t nAhead = 0;           // valid cars ahead of the player
    int32_t nOwnPcb = 0;
    uint8_t bValid[VEHICLE_IDS] = {};
    uint8_t nPad = 0;
    float fGap[VEHICLE_IDS] = {};  // m, positive when the car is behind the player
};

struct SInfoCarDisp {
    uint8_t bVisible = 0;
    uint8_t nPad0[3] = {};
    clMatrix44f mBody;
    clMatrix44f mWheel[4];        // world pose of each wheel with its spin
    uint8_t bBrakeLamp = 0;
    uint8_t bLamp2 = 0;
    uint8_t bHeadLight = 0;
    uint8_t nPad1 = 0;
    clMatrix44f mWheelDraw[4];    // steer and camber in the body frame, no spin
    float fWheelSpin[4] = {};     // radians
};

// The engine writes the three four-float level groups by position; their field names do not say
// what they hold (the first, fSmoke, is the tyre-mark level; the third, ending in fRearMark, the
// tyre-smoke level). Readers and writers that mean a level go through the accessors below.
struct SInfoCarEffect {
    // Per wheel in emTireID order (front left, front right, rear left, rear right), 0..1.
    float TyreMarkLevel(int wheel) const { return Group(0, wheel); }
    float NitroFireLevel(int wheel) const { return Group(1, wheel); }
    float TyreSmokeLevel(int wheel) const { return Group(2, wheel); }
    void SetTyreMarkLevel(int wheel, float level) { SetGroup(0, wheel, level); }
    void SetNitroFireLevel(int wheel, float level) { SetGroup(1, wheel, level); }
    void SetTyreSmokeLevel(int wheel, float level) { SetGroup(2, wheel, level); }
    bool BackFire() const { return bAfterFire != 0; }
    bool DoubleAccel() const { return bAid != 0; }
    bool NitroOn() const { return bNitro != 0; }
    float BurnOutLevel() const { return fStartAid; }
    float VapourLevel() const { return fVapor; }
    // The car's velocity, mm/s.
    float VelocityMm(int axis) const { return axis >= 0 && axis < 3 ? vVelocity[axis] : 0.0f; }
    // Spark sources: 0 the course walls, 1 another car or the body on the road. The level is above
    // 0 only in frames with contact; the velocity is in display units per second.
    float SparkLevel(int source) const { return source == 0 ? fSparkWall : source == 1 ? fSparkCar : 0.0f; }
    float SparkPoint(int source, int axis) const { return SparkVector(source, vSparkWallPos, vSparkCarPos, axis); }
    float SparkVelocity(int source, int axis) const { return SparkVector(source, vSparkWallVel, vSparkCarVel, axis); }

    float vContact[4][3] = {};
    float vVelocity[3] = {};      // mm/s, not scaled to display units
    uint8_t bFlag = 0;
    uint8_t nPad0[3] = {};
    float fSmoke[4] = {};         // 0..1
    float fSpare0[2] = {};
    float fNitro[2] = {};
    float fSpare1[2] = {};
    float fRearMark[2] = {};      // the second rear wheel first
    float fSpare2[2] = {};
    float fRearSpeed[2] = {};     // the second rear wheel first
    float fSpare3[2] = {};
    float fRearSpeed2[2] = {};
    float fSparkWall = 0.0f;
    float vSparkWallPos[3] = {};
    float vSparkWallVel[3] = {};
    float fSparkCar = 0.0f;
    float vSparkCarPos[3] = {};
    float vSparkCarVel[3] = {};
    uint8_t bAfterFire = 0;
    uint8_t bAid = 0;
    uint8_t bNitro = 0;
    uint8_t nPad1 = 0;
    float fVapor = 0.0f;          // 0..1
    float fStartAid = 0.0f;

private:
    static float SparkVector(int source, float const (&wall)[3], float const (&car)[3], int axis) {
        if (axis < 0 || axis > 2) return 0.0f;
        return source == 0 ? wall[axis] : source == 1 ? car[axis] : 0.0f;
    }
    float const* GroupEntry(int group, int wheel) const {
        if (wheel < 0 || wheel > 3) return nullptr;
        float const* const halves[3][2] = {{fSmoke, fSmoke + 2}, {fSpare0, fNitro}, {fSpare1, fRearMark}};
        return halves[group][wheel / 2] + wheel % 2;
    }
    float* GroupEntry(int group, int wheel) {
        return const_cast<float*>(static_cast<SInfoCarEffect const*>(this)->GroupEntry(group, wheel));
    }
    float Group(int group, int wheel) const {
        float const* const entry = GroupEntry(group, wheel);
        return entry != nullptr ? *entry : 0.0f;
    }
    void SetGroup(int group, int wheel, float level) {
        if (float* const entry = GroupEntry(group, wheel)) *entry = level;
    }
};

struct SInfoCarHit {
    // The car's motion in its own frame (its forward speed on -z) in display units per second,
    // 0.01 of the engine's mm/s, whichever kind of car filled the record: a roadside object turns
    // it by the car's matrix and sorts slow and fast hits by its length, so that every car breaks
    // an object alike.
    clVector3f Motion() const { return clVector3f(vMotion[0], vMotion[1], vMotion[2]); }
    float MotionLength() const;

    float vOutline[8][3] = {};    // (x, 0, z)
    int32_t nOutline = 0;         // 0..8
    float vMotion[3] = {};
};

inline float SInfoCarHit::MotionLength() const {
    return std::sqrt(vMotion[0] * vMotion[0] + vMotion[1] * vMotion[1] + vMotion[2] * vMotion[2]);
}

struct SInfoCarCamera {
    float mView[16] = {};         // inverse of the camera's frame
    float fFov = 0.8f;            // radians
    float fDistance = 5.0f;
    float fNitroBlur[2] = {};
    float fSpare[3] = {};
};

// The records are copied as plain data between the engine and the display side. Their padding is
// spelled out as zeroed fields, so a copied record carries no stale bytes.
static_assert(std::is_trivially_copyable<SInfoCarDisp>::value, "plain record");
static_assert(std::is_trivially_copyable<SInfoCarEffect>::value, "plain record");
static_assert(sizeof(SSeqInitStatus) == 26, "record layout");
static_assert(sizeof(SSeqExecStatus) == 4, "record layout");
static_assert(sizeof(SSeqEndStatus) == 4, "record layout");
static_assert(sizeof(SPlayState) == 8, "record layout");
static_assert(sizeof(SPlayResult) == 24, "record layout");
static_assert(sizeof(SReactiveParam) == 16, "record layout");
static_assert(sizeof(S2DInfoPlay) == 84, "record layout");
static_assert(sizeof(S2DInfoMeter) == 36, "record layout");
static_assert(sizeof(S2DInfoSign) == 8, "record layout");
static_assert(sizeof(S2DInfoRival) == 64, "record layout");
static_assert(sizeof(SInfoCarDisp) == 600, "record layout");
static_assert(sizeof(SInfoCarEffect) == 212, "record layout");
static_assert(sizeof(SInfoCarHit) == 112, "record layout");
static_assert(sizeof(SInfoCarCamera) == 92, "record layout");
