#pragma once

#include "common/clGroundColl.h"
#include "common/clPlaneHitManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Checks one input as a ground file the way start-up does and, when it is accepted, installs it
// as both layers and asks every query over points spread across the grid and just beyond it:
// point heights, the object form's wall responses, the block lookup and the wall planes. Returns
// whether the check accepted the input.
namespace nsGroundWalk {

inline bool WalkGroundFile(uint8_t const* data, std::size_t size) {
    std::vector<uint8_t> const file(data, data + size);
    stGroundCollFile view;
    std::string error;
    if (!clGroundColl::mapping(file, &view, &error)) {
        if (error.empty()) {
            __builtin_trap();  // every refusal says why
        }
        return false;
    }
    clGroundColl::setGround(&view, &view);
    float const width = view.cellSizeX * static_cast<float>(view.nx);
    float const depth = view.cellSizeZ * static_cast<float>(view.nz);
    int const steps = 12;
    clGroundColl mover(-view.offsetX, 0.0f, -view.offsetZ);
    for (int i = -1; i <= steps + 1; ++i) {
        for (int k = -1; k <= steps + 1; ++k) {
            stVector3 const p{-view.offsetX + width * static_cast<float>(i) / steps,
                              static_cast<float>(i - k), -view.offsetZ + depth * static_cast<float>(k) / steps};
            float height = 0.0f;
            stVector3 normal{};
            uint32_t attribute = 0;
            bool fallback = false;
            for (int layer = 0; layer < 2; ++layer) {
                auto const id = static_cast<clGroundColl::emGroundLayerId>(layer);
                clGroundColl::chkPoint(id, &p, &height, &normal, &attribute);
                clGroundColl::chkPointHeightDifference(id, &p, 2.0f, &height, &normal, &attribute,
                                                       &fallback);
                clGroundColl::chkPoint2(id, &p, &height, &normal);
            }
            stGroundColl const* block[9];
            clGroundColl::getBlock(p.x, p.z, 0, block);
            mover.setPosition(p.x, p.y, p.z);
            if (mover.chkWall()) {
                stVector3 out{};
                switch ((i + k) % 3) {
                    case 0: mover.reflect(&out); break;
                    case 1: mover.stop(); break;
                    default: mover.slide(); break;
                }
            }
            stVector3 const from{p.x - view.cellSizeX * 0.7f, p.y, p.z + view.cellSizeZ * 0.3f};
            stVector3 hit{}, wallNormal{};
            clGroundColl::chk2Point(clGroundColl::LAYER_HIT, &from, &p, &hit, &wallNormal);
        }
    }
    clPlaneHitManager::create({}, 0);
    clGroundColl::createWall();
    teSingleton<clPlaneHitManager>::destroyInstance();
    clGroundColl::setGround(nullptr, nullptr);
    return true;
}

}  // namespace nsGroundWalk
