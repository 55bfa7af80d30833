#pragma once

#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"

#include <cstdarg>
#include <cstdint>

// The engine's developer outputs. In this game they print and draw nothing: callers may use them
// freely. The error print keeps its count and its text buffer for a debugger to look at.
class clMatrix44f;
struct clVector3f;

namespace geo {
class CMatrix;
struct RwMatrix;
}  // namespace geo

namespace vx {

enum EDbgGrpColor : int32_t {
    EDbgGrpColor_White = 0,
    EDbgGrpColor_Red = 1,
    EDbgGrpColor_Green = 2,
    EDbgGrpColor_Blue = 3,
    EDbgGrpColor_Yellow = 4,
};

void MesOutput(char const* format, ...);
void MesOutput(int column, int row, char const* format, ...);
void MesOutputV(int column, int row, char const* format, va_list args);
void MesPrint(char const* format, ...);
void MesFont(int column, int row, char const* format, ...);
void MesPrintGeo(char const* label, geo::CVector3 const& value);
void MesPrintGeo(char const* label, geo::CVector2 const& value);
void MesPrintGeo(char const* label, geo::CMatrix const& value);
void MesPrintGeo(char const* label, geo::RwMatrix const& value);
void MesPrintGeo(char const* label, clMatrix44f const& value);
void MesPrintGeo(char const* label, clVector3f const& value);
void MesFontGeo(int column, int row, char const* label, geo::CVector3 const& value);
void MesFontGeo(int column, int row, char const* label, geo::CMatrix const& value);
void MesFontGeo(int column, int row, char const* label, clVector3f const& value);
void PutLine(geo::CVector3 const& from, geo::CVector3 const& to, EDbgGrpColor color);
void PutVerticalLine(geo::CVector3 const& at, float height, EDbgGrpColor color);
void PutLine2D(geo::CVector2 const& from, geo::CVector2 const& to, EDbgGrpColor color);

// Counts errors and formats the message into ErrText() while fewer than the maximum have been
// counted before the call.
void ErrPrint(char const* format, ...);
void ErrPrintGeo(char const* label, geo::CVector3 const& value);
void ErrPrintGeo(char const* label, geo::CVector2 const& value);
void ErrResetCnt();
void ErrConfigMaxCnt(int maximum);
int ErrCnt();
char const* ErrText();

// True exactly when the value is not a number.
bool CheckInvalidFloat(float value);

// Sum of the bytes taken as signed 8-bit values; 0 for a length of 0 or less.
int GetCheckSum(void const* data, int length);

}  // namespace vx
