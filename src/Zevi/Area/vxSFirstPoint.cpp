/*
 * Prints a car's start point, with odometers scaled from millimetres to metres, the lateral
 * position left in millimetres, and the course odometer summed from its two parts.
 */
#include "Zevi/Area/vxSFirstPoint.h"

#include "Wraps/vxCSE.h"

namespace vx {

void SFirstPoint::Print(char const* title) const {
    MesPrint("==== [ %s ] ====================\n", title);
    MesPrint("AreaCur: %d \n", nAreaCur);
    MesPrint("Area : (%s) \n", pArea != nullptr ? pArea->sName : "");
    MesPrint("AZ = %8.2f (m), SigmaAZMax= %8.2f (m) \n", fAZ * 0.001, fSigmaAZMax * 0.001);
    MesPrint("    ( odo = %8.2f ) \n", (fAZ + fSigmaAZMax) * 0.001);
    MesPrint("PX = %f (mm) \n", fPX);
    MesPrint("================================\n");
}

}  // namespace vx
