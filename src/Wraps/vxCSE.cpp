/*
 * Gives the developer outputs empty bodies and keeps a small error log. ErrPrint is the single
 * path into that log: the ErrPrintGeo overloads format their vectors through it, and it updates
 * the count and text that ErrCnt and ErrText return. Two independent helpers test a float for NaN
 * and sum bytes.
 */
#include "Wraps/vxCSE.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vx {

namespace {

int nErrCnt = 0;
int nErrMaxCnt = 16;
char sErrText[512] = {0};

}  // namespace

void MesOutput(char const*, ...) {}
void MesOutput(int, int, char const*, ...) {}
void MesOutputV(int, int, char const*, va_list) {}
void MesPrint(char const*, ...) {}
void MesFont(int, int, char const*, ...) {}
void MesPrintGeo(char const*, geo::CVector3 const&) {}
void MesPrintGeo(char const*, geo::CVector2 const&) {}
void MesPrintGeo(char const*, geo::CMatrix const&) {}
void MesPrintGeo(char const*, geo::RwMatrix const&) {}
void MesPrintGeo(char const*, clMatrix44f const&) {}
void MesPrintGeo(char const*, clVector3f const&) {}
void MesFontGeo(int, int, char const*, geo::CVector3 const&) {}
void MesFontGeo(int, int, char const*, geo::CMatrix const&) {}
void MesFontGeo(int, int, char const*, clVector3f const&) {}
void PutLine(geo::CVector3 const&, geo::CVector3 const&, EDbgGrpColor) {}
void PutVerticalLine(geo::CVector3 const&, float, EDbgGrpColor) {}
void PutLine2D(geo::CVector2 const&, geo::CVector2 const&, EDbgGrpColor) {}

void ErrPrint(char const* format, ...) {
    // The count goes on rising after the maximum is reached; only the formatting stops. With a
    // maximum of 16, the 17th error is counted but leaves the text of the 16th.
    int const before = nErrCnt++;
    if (before >= nErrMaxCnt) {
        return;
    }
    va_list args;
    va_start(args, format);
    // Each message replaces the one before, and the size argument cuts it to 511 characters plus
    // the terminator.
    std::vsnprintf(sErrText, sizeof sErrText, format, args);
    va_end(args);
}

void ErrPrintGeo(char const* label, geo::CVector3 const& v) {
    ErrPrint("%s (%f, %f, %f)\n", label, v.x, v.y, v.z);
}

void ErrPrintGeo(char const* label, geo::CVector2 const& v) {
    ErrPrint("%s (%f, %f)\n", label, v.z, v.x);
}

// Allows messages to be formatted again; the last text stays in the buffer.
void ErrResetCnt() {
    nErrCnt = 0;
}

void ErrConfigMaxCnt(int maximum) {
    nErrMaxCnt = maximum;
}

int ErrCnt() {
    return nErrCnt;
}

char const* ErrText() {
    return sErrText;
}

bool CheckInvalidFloat(float value) {
    // Infinities are not reported, only NaN.
    return std::isnan(value);
}

int GetCheckSum(void const* data, int length) {
    if (length <= 0) {
        return 0;
    }
    // The signed type matters to the result: a byte of 0xFF adds -1, not 255, so the bytes 0x01
    // and 0xFF sum to 0.
    signed char const* bytes = static_cast<signed char const*>(data);
    int sum = 0;
    for (int i = 0; i < length; ++i) {
        sum += bytes[i];
    }
    return sum;
}

}  // namespace vx
