#pragma once

#include "Geo/geoCMatrix.h"
#include "Zevi/Area/vxAreaRecords.h"
#include "Zevi/vxSBodyData.h"

#include <cstdint>

namespace vx {

// The ground plane fitted under the four wheels.
class CTouch {
public:
    static constexpr int WHEEL_COUNT = 4;

    // Front -X, front +X, rear -X, rear +X; after SetPlain each holds the wheel's world x and z and
    // the road height as y.
    geo::CVector3 vWheel[WHEEL_COUNT];
    bool bTouch[WHEEL_COUNT] = {};
    int32_t nBankKind[WHEEL_COUNT] = {};
    int32_t nBankKindMax = 0;
    float fBankHeight[WHEEL_COUNT] = {};  // mm
    geo::CVector3 vNormal{0.0f, 1.0f, 0.0f};
    geo::CVector3 vCentre;
    int32_t nAirborne = 0;  // consecutive SetPlain calls with no wheel touching

    void Init();
    void SetFirst(geo::CMatrix const& pose, geo::CVector3 const& position);

    // TSlit answers GetTouchInfo_OfNeighbor(geo::CVector2 (world z, world x)) -> STouchInfo.
    template <class TSlit>
    void SetPlain(geo::CMatrix const& pose, geo::CVector3 const& position, SBodyData const& body, TSlit& slit) {
        PlaceWheels(pose, position, body);
        nBankKindMax = 0;
        geo::CVector3 sum;
        for (int i = 0; i < WHEEL_COUNT; ++i) {
            bTouch[i] = true;
            STouchInfo const info = slit.GetTouchInfo_OfNeighbor(geo::CVector2(vWheel[i].z, vWheel[i].x));
            vWheel[i].y = info.fHeight;
            fBankHeight[i] = info.fBankHeight;
            nBankKind[i] = info.nBankKind;
            sum = sum + vWheel[i];
            if (info.nBankKind > nBankKindMax) {
                nBankKindMax = info.nBankKind;
            }
        }
        FinishPlain(sum);
    }

private:
    void PlaceWheels(geo::CMatrix const& pose, geo::CVector3 const& position, SBodyData const& body);
    void FinishPlain(geo::CVector3 const& sum);
};

}  // namespace vx
