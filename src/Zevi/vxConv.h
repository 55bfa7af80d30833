#pragma once

#include "Geo/geoCMatrix.h"
#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

// Conversions between the engine's geometry and the renderer's types: values are copied, never
// scaled or re-axed (the producers of display records scale positions by 0.01 themselves).
// Row r of a clMatrix44f is its memory elements 4r..4r+3.
namespace vx {

geo::CMatrix ConvMat(clMatrix44f const& source);
clMatrix44f ConvMat(geo::CMatrix const& source);
void ConvMat(clMatrix44f* out, geo::CMatrix const& source);
void ConvVec(clVector3f* out, geo::CVector3 const& source);
clVector3f ConvVec(geo::CVector3 const& source);
geo::CVector3 ConvVec(clVector3f const& source);
// The vector into a record's three floats (x, y, z).
void StoreVec(float out[3], geo::CVector3 const& source);

// Four lines through the engine's (silent) debug print.
void PrintCLMat(clMatrix44f const& matrix);

}  // namespace vx
