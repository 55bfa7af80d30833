#pragma once

#include <cstdint>

namespace vx {

struct SSpringData {
    float fK1;      // linear rate
    float fK2;      // quadratic rate
    float fX0;      // mm, free position
    float fBottom;  // mm, lowest stroke
    float fTop;     // mm, full extension
};

// Damper force against stroke speed, sampled every range / count mm/s.
struct SDumperData {
    static constexpr int MAX_VALUE = 65;
    float fValue[MAX_VALUE];
    int32_t nCount;  // segments used, at most 64
    float fRange;    // mm/s: the stroke speed of the last used value
};

struct SSusData {
    SSpringData spring;
    SDumperData compression;  // used while the stroke speed is negative
    SDumperData rebound;      // used while it is positive or zero
};

class CSpring {
public:
    SSpringData const* pData = nullptr;
    bool bBottom = false;
    bool bBottomPrev = false;
    bool bOver = false;
    bool bOverPrev = false;

    void Init(SSpringData const& data) { pData = &data; }
    float GetForce(float stroke);
};

class CDumper {
public:
    SDumperData const* pCompression = nullptr;
    SDumperData const* pRebound = nullptr;

    void Init(SDumperData const& compression, SDumperData const& rebound);
    // Pushes up while compressing (negative speed), pulls down while rebounding.
    float GetForce(float strokeSpeed) const;
    float GetTableForce(SDumperData const& table, float strokeSpeed) const;
};

// Spring and damper of the suspension; the force only ever pushes the body up.
class CSus {
public:
    SDumperData const* pCompression = nullptr;
    SDumperData const* pRebound = nullptr;
    SSpringData const* pSpring = nullptr;
    bool bBottom = false;
    bool bBottomPrev = false;
    bool bOver = false;
    bool bOverPrev = false;

    void Init(SSusData const& data);
    void Init(SDumperData const& compression, SDumperData const& rebound, SSpringData const& spring);
    float GetForce(float stroke, float strokeSpeed);
};

// The held damper curve at a non-negative stroke speed.
float DumperTableValue(SDumperData const& table, float speed);

}  // namespace vx
