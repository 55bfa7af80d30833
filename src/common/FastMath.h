#pragma once

#include <cstdint>

// Table-driven sine and square root for per-vertex and per-particle work. fastmath_init fills the
// tables once, early in start-up; fsin and fsqrt read them without checks.

void fastmath_init();

// Sine of x radians from a 65,536-entry table over one turn (nearest entry).
float fsin(float x);

// Square root of a positive normal float from a 65,536-entry mantissa table; 0 gives 0.
float fsqrt(float x);

extern float fast_sin_table[65536];
extern std::uint32_t fast_sqrt_table[65536];
