#pragma once

#include "Geo/geoCVector3.h"

#include <cstdint>

// The rows of the compiled-in course tables. Lengths are mm, odometers are mm from the area's
// start, lateral positions mm to the right of travel.
namespace vx {

enum EStage : int32_t {
    EStage_NONE = 0,
    EStage_Chicago = 1,
    EStage_London = 2,
    EStage_SanFrancisco = 3,
    EStage_NewYork = 4,
    EStage_RESERVED01 = 5,
    EStage_RESERVED02 = 6,
    EStage_RESERVED03 = 7,
    EStage_TEST = 8,
    EStage_TERMINAL = 9,
};

enum EAreaId : int32_t {
    EAreaId_NONE = 0,
    EAreaId_Chicago = 1,
    EAreaId_London = 2,
    EAreaId_SanFrancisco = 3,
    EAreaId_NewYork = 4,
    EAreaId_TERMINAL = 9,
};

enum ERamp : int32_t {
    ERamp_NONE = 0,
    ERamp_Chicago = 1,
    ERamp_London = 2,
    ERamp_SanFrancisco = 3,
    ERamp_NewYork = 4,
    ERamp_TERMINAL = 9,
};

enum EJctState : int32_t {
    EJctState_NONE = 0,
    EJctState_DECIDING = 1,
    EJctState_Left = 2,
    EJctState_Right = 3,
};

enum EJctBlockId : int32_t {
    EJctBlockId_NONE = 0,
};

enum EJctOperation : int32_t {
    EJctOperation_NONE = 0,
    EJctOperation_Loop = 1,
    EJctOperation_Straight = 2,
    EJctOperation_Junction = 3,
    EJctOperation_FreeRun = 4,
    EJctOperation_OneWayFirst = 5,
    EJctOperation_OneWaySecond = 6,
};

enum ECourse : int32_t {
    ECourse_NONE = 0,
    ECourse_Chicago = 1,
    ECourse_London = 2,
    ECourse_SanFrancisco = 3,
    ECourse_NewYork = 4,
};

enum EWall : int32_t {
    EWall_0 = 0,
    EWall_1 = 1,
    EWall_2 = 2,
};

// One sample of an area's centre line.
struct SSectionData {
    float fAZ;           // odometer, ascending
    float fZ;            // centre, world z
    float fX;            // centre, world x
    float fLatZ;         // lateral unit vector (right of travel), z
    float fLatX;         // lateral unit vector, x
    float fLeft;         // left edge offset along the lateral vector (negative)
    float fRight;        // right edge offset (positive)
    float fY;            // centre height
    float fLatY;         // lateral unit vector, y (cross slope)
    float fInvRadius;    // 1/mm

    geo::CVector3 GetV3Center() const { return {fX, fY, fZ}; }
    geo::CVector3 GetV3Left() const { return GetV3Center() + GetV3Lateral() * fLeft; }
    geo::CVector3 GetV3Right() const { return GetV3Center() + GetV3Lateral() * fRight; }
    geo::CVector3 GetV3Lateral() const { return {fLatX, fLatY, fLatZ}; }
};

struct SBankCell {
    int32_t nSection;    // section key
    float fLatStart;     // from the road middle
    float fLatEnd;
    float fHeight;       // mm
    int32_t nKind;       // 5 inside a bank zone, 0 outside
};

struct SSurfaceCell {
    float fAZ;
    float fLatStart;
    float fLatEnd;
    int32_t nKind;       // 0 plain road, 1 to 5 opens a zone to the next row
};

struct SZebraCell {
    float fAZ;
    float fLatStart;
    float fLatEnd;
    uint8_t bOutside;    // 1: no zebra from this row on; 0: zebra zone to the next row
};

struct SAZZone {
    float fAZStart;
    float fAZEnd;
    int32_t nValue;
};

struct SSpeedCell {
    float fAZ;
    float fX;
    float fNorm;         // mm/s, per car class column
    float f10Handle;
    float f10Pow;
    float f600ps;
    float f22Handle;
    float f22Pow;

    SSpeedCell Bridge(SSpeedCell const& other, float t) const;
    void Print() const;
};

struct SLaneData {
    float fAZ;
    int32_t nA;
    int32_t nB;
    float fC;
    float fLane[4];      // lateral lane positions

    SLaneData Bridge(SLaneData const& other, float t) const;
};

struct SOtherSeed {
    float fAZ;
    int32_t nA;
    int32_t nB;
    float fC;
};

struct SSignCell {
    float fAZStart;
    float fAZEnd;
    int32_t nSign;       // 0 ends the table
    EJctState eJct;      // 0: any
};

struct SOnComerOrigin {
    int32_t nKind;       // 0 none
    float fValue;

    SOnComerOrigin Bridge(SOnComerOrigin const& other, float t) const;
};

struct SOnComerCell {
    float fAZ;
    SOnComerOrigin origin;
};

// An obstacle of the area; the shipped tables hold only the end entry (null outline).
struct SPillar {
    void const* pOutline;
    float fAZStart;
    float fAZEnd;
    int32_t nExtra;
};

struct STouchInfo {
    float fHeight;       // road height, filled by the position tracker
    float fBankHeight;
    int32_t nBankKind;
};

// A step's previous and current odometer, tested against a distance grid.
struct SPathInfo2 {
    float fPrevAZ;
    float fAZ;

    int CheckIntervalPulse(float interval) const;
};

}  // namespace vx
