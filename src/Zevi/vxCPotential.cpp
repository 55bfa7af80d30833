/*
 * Builds a cost for 81 lateral positions centred on the car and reads a steering value from it.
 * Prep comes first in each step, because it clears the chart and stores the position that the
 * other methods measure from. The AddChart methods sum into the cells, while ValleyChart rewrites
 * them and so belongs after the sums it should reshape. GetChartPeak and GetSteer only read the
 * result.
 */
#include "Zevi/vxCPotential.h"

#include "Zevi/vxCPotentialData.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {

void CPotential::Prep(SPotentialInfo const& own) {
    m_fChart.fill(0.0f);
    m_info = own;
    m_fLeft = own.fPX - 8000.0f;
    m_fRight = own.fPX + 8000.0f;
}

void CPotential::AddChartLaneSide(SPathInfo const& path) {
    SLaneData const lane = path.pArea->GetLaneData(path.fAZ);
    AddChartLaneSide(lane.fLane[0], lane.fLane[3]);
}

void CPotential::AddChartLaneSide(float lo, float hi) {
    float const l = lo - m_info.fPX;
    float const h = hi - m_info.fPX;
    for (int i = 0; i < CELLS; ++i) {
        float const x = Offset(i);
        m_fChart[static_cast<size_t>(i)] += std::max(0.0f, x - h) + std::max(0.0f, l - x);
    }
}

void CPotential::AddChartLaneOn(SPathInfo const& path, float w) {
    SLaneData const lane = path.pArea->GetLaneData(path.fAZ);
    float c[4];
    for (int j = 0; j < 4; ++j) c[j] = lane.fLane[j] - m_info.fPX;
    float const mid[3] = {(c[0] + c[1]) * 0.5f, (c[1] + c[2]) * 0.5f, (c[2] + c[3]) * 0.5f};
    for (int i = 0; i < CELLS; ++i) {
        float const x = Offset(i);
        // Finds the nearest centre by counting the midpoints that x has reached, so the four
        // centres must be in ascending order. A tie goes to the higher lane.
        int j = 0;
        while (j < 3 && !(x < mid[j])) ++j;
        m_fChart[static_cast<size_t>(i)] += w * std::fabs(x - c[j]);
    }
}

void CPotential::AddChart_Avoid(SPotentialInfo const& other, bool flag) {
    SPotentialData const& data = ReferPotentialData(other.nCarId, flag);
    float const closing = m_info.fdOdo - other.fdOdo;
    float const gap = other.fOdo - m_info.fOdo;
    // A gap of 10000 mm closing at 5000 mm/s gives 2 s. Equal speeds would divide by zero, so they
    // count as a collision that never comes.
    float const time = closing != 0.0f ? gap / closing : std::numeric_limits<float>::max();
    float const h = CPotentialData(&data, 1.0f).GetGrad(m_info.fOdo - other.fOdo, time);
    if (h <= 0.005f) return;
    CPotentialData const tent(&data, h);
    for (int i = 0; i < CELLS; ++i) {
        // Shifts the cell offset from the own car's frame into the other car's, where the tent is
        // centred.
        float const o = Offset(i) + m_info.fPX - other.fPX;
        m_fChart[static_cast<size_t>(i)] += tent.GetPotential(o);
    }
}

void CPotential::AddChart_Tracking(SPotentialInfo const& target, float w) {
    AddChart_Tracking(target.fPX, w);
}

void CPotential::AddChart_Tracking(float lateral, float w) {
    float const centre = lateral - m_info.fPX;
    for (int i = 0; i < CELLS; ++i) {
        float const d = std::fabs(Offset(i) - centre);
        m_fChart[static_cast<size_t>(i)] += 500.0f * w * Parabolic(d, 1000.0f, 0.0f);
    }
}

int CPotential::CellOf(float lateral) const {
    // Truncated toward zero before the centre is added; a NaN or a far position stays in range.
    float const cells = std::trunc((lateral - m_info.fPX) * 0.005f);
    // The negated test also catches NaN, which fails every comparison, so it lands in cell 0. Both
    // bounds are checked before the integer cast, which is undefined for values out of range.
    if (!(cells > -CELLS)) return 0;
    if (cells > CELLS) return CELLS - 1;
    // Truncation makes the centre cell cover almost 200 mm on both sides: offsets of 350 and -350
    // mm give cells 41 and 39.
    return std::clamp(CENTRE + static_cast<int>(cells), 0, CELLS - 1);
}

void CPotential::ValleyChart(float lateral) {
    int const k = std::clamp(CellOf(lateral), 2, CELLS - 3);
    std::array<float, CELLS> rise{};
    // Going outward from k, best holds the steepest rise met so far. All rises are gathered before
    // any cell is rewritten, because they must come from the original costs.
    float best = m_fChart[static_cast<size_t>(k + 1)] - m_fChart[static_cast<size_t>(k)];
    for (int i = k + 1; i < CELLS; ++i) {
        best = std::max(best, m_fChart[static_cast<size_t>(i)] - m_fChart[static_cast<size_t>(i - 1)]);
        rise[static_cast<size_t>(i)] = best;
    }
    best = m_fChart[static_cast<size_t>(k - 1)] - m_fChart[static_cast<size_t>(k)];
    for (int i = k - 1; i >= 0; --i) {
        best = std::max(best, m_fChart[static_cast<size_t>(i)] - m_fChart[static_cast<size_t>(i + 1)]);
        rise[static_cast<size_t>(i)] = best;
    }
    for (int i = k + 1; i < CELLS; ++i) {
        size_t const u = static_cast<size_t>(i);
        // Each cell builds on its rewritten neighbour, so costs 0, 3, 1, 2 from k outward become
        // 0, 3, 6, 9. Cells before the first positive rise keep their cost.
        if (rise[u] > 0.0f) m_fChart[u] = m_fChart[u - 1] + rise[u];
    }
    for (int i = k - 1; i >= 0; --i) {
        size_t const u = static_cast<size_t>(i);
        if (rise[u] > 0.0f) m_fChart[u] = m_fChart[u + 1] + rise[u];
    }
}

float CPotential::GetChartPeak(float lateral) const {
    int const k = CellOf(lateral);
    // For these two cells the ranges below would be empty, and max_element would return an end
    // that must not be read as a result.
    if (k == CENTRE || k == CENTRE + 1) return std::numeric_limits<float>::lowest();
    auto const first = m_fChart.begin();
    // The car's own cell is left out on both sides. The target cell counts on the left but not on
    // the right: k = 37 scans 37 to 39, and k = 43 scans 41 and 42.
    if (k < CENTRE) return *std::max_element(first + k, first + CENTRE);
    return *std::max_element(first + CENTRE + 1, first + k);
}

float CPotential::GetSteer() const {
    float const centre = m_fChart[CENTRE];
    // A high cost at the car widens the slope's base from 400 to 1200 mm on each side.
    int const n = centre > 1300.0f ? 6 : 2;
    float const span = static_cast<float>(n) * CELL_WIDTH;
    float const left = (centre - m_fChart[static_cast<size_t>(CENTRE - n)]) / span;
    float const right = (m_fChart[static_cast<size_t>(CENTRE + n)] - centre) / span;
    float slope;
    // Here the car stands on a crest, where averaging would nearly cancel the two slopes. The
    // steeper one wins instead: left 0.8 and right -0.6 give a steer of -0.8, not -0.1.
    if (left > 0.0f && right < 0.0f) {
        slope = std::fabs(left) > std::fabs(right) ? left : right;
    } else {
        slope = (left + right) * 0.5f;
    }
    return -std::clamp(slope, -1.0f, 1.0f);
}

}  // namespace vx
