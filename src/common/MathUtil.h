#pragma once

#include "common/clMatrix44f.h"

// Builders of view and projection matrices in the manner of GLU, projection of points to the
// window and back, the lenient decimal parser of table cells and a factorial.

void CreateLookAtMatrix(clMatrix44f* out, float eyeX, float eyeY, float eyeZ, float targetX,
                        float targetY, float targetZ, float upX, float upY, float upZ);

// Leaves out untouched when the field of view, the aspect or the depth range is degenerate.
void CreatePerspectiveMatrix(clMatrix44f* out, float fovYDegrees, float aspect, float zNear,
                             float zFar);

void CreateOrthoMatrix(clMatrix44f* out, float left, float right, float bottom, float top,
                       float zNear, float zFar);

void CreateOrtho2DMatrix(clMatrix44f* out, float left, float right, float bottom, float top);

// 1 when done, 0 when the clip-space w is 0 (nothing written). Null outputs are skipped.
int ProjectPosition(float objX, float objY, float objZ, clMatrix44f const& modelView,
                    clMatrix44f const& projection, int const* viewport, float* winX, float* winY,
                    float* winZ);

// 1 when done, 0 when the product is singular or w is 0 (nothing written).
int UnProjectPosition(float winX, float winY, float winZ, clMatrix44f const& modelView,
                      clMatrix44f const& projection, int const* viewport, float* objX,
                      float* objY, float* objZ);

// Parses a decimal number from the first len characters of text: an optional sign, digits, an
// optional fraction and exponent; text after the number is ignored. An empty text reads as 0.
// Writes 0 and returns 0 when no number is there; returns 0 without writing when out is null.
int strToFloat(float* out, char const* text, int len);
float strToFloat(char const* text, int len);

// n! for n > 0, 1 otherwise; wraps past 12! as 32-bit arithmetic does.
int GetFactorial(int n);
