#pragma once

#include <cstdint>

// The 3-D records and the middleware's small vector and angle library. Angles are degrees;
// positions and velocities are game units (velocities per middleware tick).
struct zvVECTOR3 {
    float x, y, z;
};
struct zvVECTOR4 {
    float x, y, z, w;
};
// Row vectors multiplied from the left; the translation is row 3.
union zvMATRIX {
    float f[16];
    float m[4][4];
    zvVECTOR4 v[4];
};

// The listener: its frame is right-handed, facing vHead with vHead x vUp to its right.
struct ZVS_SOUND2_3D_LISTENER {
    zvVECTOR3 vPosition;
    zvVECTOR3 vVector;
    zvVECTOR3 vHead;
    zvVECTOR3 vUp;
    int32_t nMicType;  // microphone table of the configuration, -1 none
};

struct ZVS_SOUND2_3D_EMITTER {
    zvVECTOR3 vPosition;
    zvVECTOR3 vVector;
    float fConeAngle;  // degrees between the cone axis and the direction to the listener
};

float _zvSound2GetAngle360(float a);
float _zvSound2GetAngle180(float a);
int32_t _zvSound2IsNaN(float x);
int32_t _zvSound2Vector3IsNaN(zvVECTOR3 const* v);
int32_t _zvSound2Vector4IsNaN(zvVECTOR4 const* v);
float _zvSound2Sqrtf(float x);
float _zvSound2Atan(float t);
float _zvSound2Acos(float x);
float _zvSound2Cos(float x);
float _zvSound2Sin(float x);
zvVECTOR3* _zvSound2Vector3Sub(zvVECTOR3* out, zvVECTOR3 const* a, zvVECTOR3 const* b);
zvVECTOR3* _zvSound2Vector3Cross(zvVECTOR3* out, zvVECTOR3 const* a, zvVECTOR3 const* b);
float _zvSound2Vector3Dot(zvVECTOR3 const* a, zvVECTOR3 const* b);
float _zvSound2Vector3Length(zvVECTOR3 const* v);
// No test for a zero length: the result is then not a number, which the 3-D calculation detects.
zvVECTOR3* _zvSound2Vector3Normalize(zvVECTOR3* out, zvVECTOR3 const* v);
zvMATRIX _zvSound2ViewLookAt(zvVECTOR3 const* eye, zvVECTOR3 const* at, zvVECTOR3 const* up);
zvVECTOR4* _zvSound2Vector3Transform(zvVECTOR4* out, zvVECTOR3 const* v, zvMATRIX const* m);
