#pragma once

#include <chrono>
#include <string>
#include <vector>

// The wall time of each race frame (one pass of the frame loop, drawing included), for the
// developer's figures at the end of a race: "[RACE] N frames in S s, median frame M ms, worst W ms".
class clRaceFrameTimes {
public:
    clRaceFrameTimes();
    // Ends the frame that began at the previous mark (or at construction).
    void Mark();
    std::string Format() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
    std::vector<double> m_ms;  // ms, one a frame
};
