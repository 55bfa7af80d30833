/*
 * Samples a city's road by steering the race engine's course tracker to evenly spaced odometers
 * and reading back the positions and touch heights it reports. The areas are initialised before
 * the loop and the slit are set up on them.
 */
#include "toolkit/CourseRoadPoints.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCSlit.h"

#include <cstdint>

namespace nsToolkit {

std::vector<stTrackedRoadPoint> CourseRoadPoints(int city, int count) {
    vx::Init_AllArea();
    vx::CAreaProcessorLoop loop;
    loop.Init(vx::StageAry[city].pAreaList);
    vx::SAreaData const* const area = vx::StageAry[city].pAreaList[0];
    vx::CSlit slit;
    slit.Init(loop);
    std::vector<stTrackedRoadPoint> points;
    points.reserve(static_cast<std::size_t>(count));
    // A fixed seed per city makes each run yield the same points.
    uint32_t state = 0x2545F491u + static_cast<uint32_t>(city);
    for (int k = 0; k < count; ++k) {
        // Samples sit in the middle of equal stretches: four points fall at 1/8, 3/8, 5/8 and 7/8
        // of the length.
        float const odometer = area->fLength * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        // This first placement only serves to read the road's edges here, which the lateral
        // position depends on.
        slit.SetFirst(area, odometer, 0.0f, 0.0f);
        float const left = slit.fPXLeft;
        float const right = slit.fPXRight;
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a fraction below 1.
        float const across = 0.03f + 0.94f * static_cast<float>(state >> 8) / 16777216.0f;
        float const lateral = left + (right - left) * across;
        stTrackedRoadPoint p;
        for (int side = 0; side < 3; ++side) {
            // The point itself, then 100 mm to its left and to its right.
            float const offset = side == 0 ? 0.0f : (side == 1 ? -100.0f : 100.0f);
            slit.SetFirst(area, odometer, 0.0f, lateral + offset);
            // The height the engine's tyres touch there: the road plane and any raised kerb.
            vx::STouchInfo const touch = slit.GetTouchInfo_OfNeighbor(slit.vPos);
            float const height = (touch.fHeight + touch.fBankHeight) * 0.01f;
            if (side == 0) {
                p.x = slit.vPos.x * 0.01f;
                p.z = slit.vPos.z * 0.01f;
                p.y = height;
            } else {
                p.yBeside[side - 1] = height;
            }
        }
        p.odometer = odometer;
        p.lateral = lateral;
        points.push_back(p);
    }
    return points;
}

}  // namespace nsToolkit
