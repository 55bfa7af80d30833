#pragma once

#include "Zevi/Area/vxCAreaProcessorBase.h"
#include "Zevi/vxCMachine.h"

#include <array>

namespace vx {

// A rival's one-dimensional steering chart across the road: cell i holds the cost of standing at
// lateral offset i x 200 - 8000 mm from the car. Rebuilt from nothing every step.
class CPotential {
public:
    static constexpr int CELLS = 81;
    static constexpr int CENTRE = 40;
    static constexpr float CELL_WIDTH = 200.0f;  // mm

    void Prep(SPotentialInfo const& own);

    // Walls of slope 1 per mm outside the outermost lane centres.
    void AddChartLaneSide(SPathInfo const& path);
    void AddChartLaneSide(float lo, float hi);
    // V-shaped valleys of slope w on the four lane centres.
    void AddChartLaneOn(SPathInfo const& path, float w);
    // A tent around another car, strong when it is alongside or about to be hit.
    void AddChart_Avoid(SPotentialInfo const& other, bool flag);
    // A parabolic valley on a lateral position (mm).
    void AddChart_Tracking(SPotentialInfo const& target, float w);
    void AddChart_Tracking(float lateral, float w);

    // Reshapes the chart into a single valley on the cell of a lateral position.
    void ValleyChart(float lateral);
    // The highest cell between the car and a lateral position; the lowest float when the
    // position falls into the car's own cell or the next.
    float GetChartPeak(float lateral) const;
    // Steering in -1..1 down the chart's slope at the car.
    float GetSteer() const;

    float Cell(int i) const { return m_fChart[static_cast<size_t>(i)]; }
    // For building hand-made charts.
    void SetCell(int i, float v) { m_fChart[static_cast<size_t>(i)] = v; }

private:
    static float Offset(int i) { return static_cast<float>(i) * CELL_WIDTH - 8000.0f; }
    int CellOf(float lateral) const;

    std::array<float, CELLS> m_fChart{};
    SPotentialInfo m_info{};
    float m_fLeft = 0.0f;   // own lateral position - 8000, mm
    float m_fRight = 0.0f;  // own lateral position + 8000, mm
};

}  // namespace vx
