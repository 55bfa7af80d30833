#pragma once

#include <cstdint>

namespace geo {

// Converts a float to a 32-bit integer by truncation toward zero the way the x86 conversion
// instruction does: a value that does not fit (or is not a number) gives INT32_MIN.
int32_t TruncToInt32(float value);

// A binary angle: 32768 units are pi, arithmetic wraps modulo 65536 (2 pi).
class CAngle {
public:
    static constexpr float PIF = 3.14159265358979f;
    static constexpr float PIF2 = 6.28318530717959f;
    static constexpr float PIFHALF = 1.57079632679490f;
    static constexpr float INVPIF = 0.318309886183791f;
    static constexpr float INVPIF2 = 0.159154943091895f;
    static constexpr float INVPIFHALF = 0.636619772367581f;
    static constexpr float MAXANG = 32768.0f;
    static constexpr float INVMAXANG = 1.0f / 32768.0f;
    static constexpr float ANG2RAD = 3.14159265358979f / 32768.0f;
    static constexpr float RAD2ANG = 32768.0f / 3.14159265358979f;
    static constexpr float ANG2DEG = 180.0f / 32768.0f;
    static constexpr float DEG2ANG = 32768.0f / 180.0f;
    static constexpr float RAD2DEG = 180.0f / 3.14159265358979f;
    static constexpr float DEG2RAD = 3.14159265358979f / 180.0f;

    // Set by the geometry module's static initialiser.
    static CAngle aPIF;
    static CAngle aPIF2;
    static CAngle aPIFHALF;
    static CAngle aZERO;

    CAngle() = default;
    explicit constexpr CAngle(int16_t units) : m_units(units) {}

    // Radians to units: truncate r x RAD2ANG toward zero, keep the low 16 bits.
    static CAngle FromRad(float radians);
    float Rad() const { return static_cast<float>(m_units) * ANG2RAD; }
    int16_t Units() const { return m_units; }

    CAngle operator+(CAngle other) const { return Wrap(int32_t(m_units) + other.m_units); }
    CAngle operator-(CAngle other) const { return Wrap(int32_t(m_units) - other.m_units); }
    CAngle operator-() const { return Wrap(-int32_t(m_units)); }
    bool operator==(CAngle other) const { return m_units == other.m_units; }
    bool operator!=(CAngle other) const { return m_units != other.m_units; }

    // Keeps the low 16 bits of a 32-bit value as a signed angle.
    static CAngle Wrap(int32_t value);

private:
    int16_t m_units = 0;
};

// Q(r): the radian value that a trip through CAngle leaves of r.
float QuantizeRad(float radians);

}  // namespace geo
