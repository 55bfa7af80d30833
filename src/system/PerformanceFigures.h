#pragma once

class clPerformanceMonitor;

// Rolls the performance monitor's figures over to the next frame: each timing entry's elapsed
// time becomes last frame's value and enters the 30-frame total, minimum and maximum; every 30
// frames the totals become averages. A pending reset request clears everything instead.
void RollOverPerformanceFigures(clPerformanceMonitor& monitor);
