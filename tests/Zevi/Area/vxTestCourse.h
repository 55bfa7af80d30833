#pragma once

#include "Zevi/Area/vxSAreaData.h"

#include <cmath>
#include <deque>
#include <vector>

// Small courses for the course-position tests: areas built from a run of pieces (straights and
// arcs), linked by hand. Headings are measured from world +z towards +x; the lateral unit points
// to the right of travel.
namespace vxtest {

struct SPiece {
    float fLength;     // mm
    float fTurn;       // heading change over the piece, radians (positive: towards +x)
};

class CTestCourse {
public:
    static constexpr float HALF_WIDTH = 7500.0f;

    // Adds an area of the given pieces, cut into sections of at most `step` mm, continuing from
    // the end of the previous area (or from the origin heading along +z).
    vx::SAreaData* AddArea(std::vector<SPiece> const& pieces, float step = 10000.0f,
                           float slope = 0.0f, float crossSlope = 0.0f) {
        rows.emplace_back();
        std::vector<vx::SSectionData>& r = rows.back();
        float az = 0.0f;
        Push(r, az, slope, crossSlope);
        for (SPiece const& p : pieces) {
            int const n = static_cast<int>(std::ceil(p.fLength / step));
            float const ds = p.fLength / static_cast<float>(n);
            float const dphi = p.fTurn / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                // Chord of an arc step: along the mean heading.
                float const mid = fPhi + dphi * 0.5f;
                float const chord = std::fabs(dphi) > 1e-9f
                                        ? 2.0f * (ds / dphi) * std::sin(dphi * 0.5f)
                                        : ds;
                fZ += chord * std::cos(mid);
                fX += chord * std::sin(mid);
                fPhi += dphi;
                az += ds;
                fHeight += slope * ds;
                Push(r, az, slope, crossSlope);
            }
        }
        static vx::SBankCell const NO_BANK[] = {{1 << 20, 0.0f, 0.0f, 0.0f, 0}};
        vx::SAreaData area{};
        area.eId = static_cast<vx::EAreaId>(5 + static_cast<int>(areas.size()));
        area.sName = "Test";
        area.fLength = az;
        area.pSection = r.data();
        area.nSection = static_cast<int32_t>(r.size()) - 1;
        area.fDecideAZ = az - 3000.0f;
        area.fDecideSplit = 0.0f;
        area.fDecidePrepAZ = az - 6000.0f;
        area.bankLeft = {NO_BANK, 0};
        area.bankRight = {NO_BANK, 0};
        areas.push_back(area);
        return &areas.back();
    }

    // Links a after b.
    static void Link(vx::SAreaData* a, vx::SAreaData* b) {
        a->pNext = b;
        b->pPrev = a;
    }

    std::deque<std::vector<vx::SSectionData>> rows;
    std::deque<vx::SAreaData> areas;  // stable addresses

private:
    void Push(std::vector<vx::SSectionData>& r, float az, float slope, float crossSlope) {
        (void)slope;
        float const latZ = std::sin(fPhi);
        float const latX = -std::cos(fPhi);
        r.push_back({az, fZ, fX, latZ, latX, -HALF_WIDTH, HALF_WIDTH, fHeight, crossSlope, 0.0f});
    }

    float fZ = 0.0f;
    float fX = 0.0f;
    float fPhi = 0.0f;
    float fHeight = 1000.0f;
};

}  // namespace vxtest
